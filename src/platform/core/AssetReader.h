#pragma once
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wl {

// A read request for a packaged file, used like a download: Send() starts the
// transfer on a background thread, and its outcome (isDone, result, error, bytes)
// becomes visible on the main thread only when the main loop pumps the reader
// (AssetReader::Pump, once a frame) or when the main thread waits for it.
class AssetRequest {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError };

    explicit AssetRequest(std::string url);
    ~AssetRequest();  // waits for a transfer that is still running
    AssetRequest(const AssetRequest&) = delete;
    AssetRequest& operator=(const AssetRequest&) = delete;

    const std::string& url() const { return url_; }

    // Starts the transfer; a second call does nothing.
    void Send();
    bool sent() const { return sent_; }

    bool isDone() const { return result_ != Result::InProgress; }
    Result result() const { return result_; }
    bool succeeded() const { return result_ == Result::Success; }
    const std::string& error() const { return error_; }  // empty unless it failed
    const std::string& bytes() const { return bytes_; }  // the in-memory download buffer

    // Blocks until the transfer is over and publishes its outcome now, as a pump
    // would. Main thread only; does nothing before Send() or after completion.
    void Wait();

    struct Outcome {
        Result result = Result::InProgress;
        std::string error;
        std::string bytes;
    };

private:
    friend class AssetReader;
    // Publishes the outcome if the background transfer has finished.
    void PublishIfFinished();
    void Publish(Outcome outcome);

    std::string url_;
    bool sent_ = false;
    std::future<Outcome> transfer_;
    Result result_ = Result::InProgress;
    std::string error_;
    std::string bytes_;
};

// Reads packaged files by address: "jar:file://<package>!/<entry>" (the package is
// a folder on the desktop, so this is <package>/<entry>), "file://<path>" or a plain
// path. Requests belong to the engine context; Pump runs on the main loop.
class AssetReader {
public:
    static std::shared_ptr<AssetRequest> Get(std::string url);

    // Publishes every finished transfer. Called once a frame by the main loop.
    static void Pump();

    // The file an address names, or nothing when it names no local file.
    static std::optional<std::filesystem::path> FileFor(std::string_view url);

    // Number of requests sent since start.
    static int requestsSent();

    // Tests: every request sent from now on fails with this result and error text.
    static void FailRequestsForTesting(AssetRequest::Result result, std::string error);

private:
    friend class AssetRequest;
    static void Track(AssetRequest* request);
    static void Untrack(AssetRequest* request);
};

}  // namespace wl
