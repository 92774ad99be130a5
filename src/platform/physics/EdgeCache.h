#pragma once
// Inner-edge data of triangle meshes kept in a file of the data folder between runs.
// Working out which edges neighbouring triangles share is most of a race's start-up
// (Bullet compares every triangle with the ones around it); a track's meshes are the
// same from one run to the next, so a run reads what an earlier run worked out. The
// file is only a copy: a missing, damaged or outdated one is worked out again and
// rewritten. Engine-internal.
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace wl {

class EdgeCache {
public:
    // The cache of this data folder (one per folder and process).
    static EdgeCache& Of(const std::filesystem::path& dataFolder);

    // The cache the shapes built on this thread read and add to (null: none).
    static EdgeCache* current();
    static void SetCurrent(EdgeCache* cache);

    // What identifies a mesh's edge data: its triangles and the map's settings.
    static uint64_t Key(const std::vector<float>& vertices, const std::vector<int>& indices,
                        const btTriangleInfoMap& settings);

    // Fills `edges` from the file's copy for `key`; false when it has none.
    bool Find(uint64_t key, btTriangleInfoMap& edges);
    // Keeps the edges worked out for `key`, for the next Save.
    void Remember(uint64_t key, const btTriangleInfoMap& edges);
    // Writes the file when something was added since it was read.
    void Save();
    // Whether it holds any mesh's edges (read from the file or kept since).
    bool Holds();

    // The file within a data folder.
    static std::filesystem::path FileIn(const std::filesystem::path& dataFolder);

    // A cache of its own over `file`, read at its first Find or Remember.
    explicit EdgeCache(std::filesystem::path file) : file_(std::move(file)) {}

private:
    void Load();  // once, under the lock

    struct Info {
        int32_t triangle;
        int32_t flags;
        float angles[3];  // V0V1, V1V2, V2V0
    };
    std::filesystem::path file_;
    std::mutex mutex_;
    bool loaded_ = false;
    bool changed_ = false;
    std::map<uint64_t, std::vector<Info>> meshes_;
};

}  // namespace wl
