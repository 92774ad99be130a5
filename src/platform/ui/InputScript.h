#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wl {

// Scripted input for tests and demos: one command a line, run frame by frame.
//   wait SECONDS          let SECONDS of real (unscaled) time pass
//   press NAME            hold the button NAME down (a pointer of its own)
//   release NAME          let it go
//   click NAME            tap the button NAME
//   select NAME INDEX     choose entry INDEX of the drop-down NAME
//   type NAME TEXT        enter TEXT into the text field NAME
//   key KEYNAME           tap a key (down this frame, up the next), e.g. "key escape"
//   hold KEYNAME / unhold KEYNAME   hold a key down / let it go
//   axis NAME VALUE       set an input axis (e.g. "axis Drift 1"); "axis NAME off" releases it
//   screenshot FILE       save a picture of the next drawn frame (the next commands
//                         run in the frame after it)
//   layout FILE           write the visible widgets of the current screen as JSON
//   quit                  end the run
// Blank lines and lines starting with # are skipped.
class InputScript {
public:
    struct Command {
        std::string verb;
        std::vector<std::string> args;
        int line = 0;
    };

    // Bounds on what a script may ask for.
    static constexpr size_t kMaxFileBytes = 1 << 20;  // 1 MiB
    static constexpr size_t kMaxLineBytes = 4096;
    static constexpr double kMaxWaitSeconds = 3600;   // s, one wait
    static constexpr double kMaxAxisValue = 1000;

    // Parses a script; throws std::runtime_error naming the file and line of the
    // first bad command.
    static InputScript Parse(const std::string& text, const std::string& sourceName = "script");
    // Reads a regular file of at most kMaxFileBytes and parses it.
    static InputScript Load(const std::filesystem::path& file);

    // Runs commands until the next wait (or the end). Call once a frame, before the
    // frame runs, with that frame's unscaled delta (s).
    void Tick(double unscaledDelta);

    bool finished() const { return next_ >= commands_.size() && waitLeft_ <= 0.0; }
    bool quitRequested() const { return quit_; }
    // Called with the file name when a screenshot command runs.
    std::function<void(const std::string&)> onScreenshot;
    // Called with the file name when a layout command runs.
    std::function<void(const std::string&)> onLayout;

    const std::vector<Command>& commands() const { return commands_; }

private:
    void Execute(const Command& c);

    std::vector<Command> commands_;
    size_t next_ = 0;
    double waitLeft_ = 0.0;  // s
    bool quit_ = false;
    std::vector<std::string> keysToRelease_;
};

}  // namespace wl
