/*
 * Keeps the inner edges of triangle meshes in memory under a 64-bit key and mirrors them in one
 * file. A caller makes the key from the mesh and its settings, asks Find, and on a miss works the
 * edges out itself and hands them to Remember. The first Find, Holds or Remember reads the file;
 * Save writes the whole map back if something was remembered. One mutex per cache guards the map
 * and both flags. The file holds a magic, Bullet's version, the meshes and a closing hash, and it
 * is accepted whole or not at all.
 */
#include "platform/physics/EdgeCache.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

#include <LinearMath/btScalar.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace wl {

namespace {

constexpr char kMagic[8] = {'W', 'L', 'E', 'D', 'G', 'E', 'S', '1'};
// Counts triangle entries summed over all meshes, not meshes.
constexpr size_t kMostInfos = 1u << 21;  // ~40 MB: past it the file starts afresh

// Starts out null on each thread, so a worker thread sees no cache until SetCurrent is called on
// that thread.
thread_local EdgeCache* t_current = nullptr;

// A 64-bit hash of bytes, eight at a time (splitmix's finaliser on each word).
uint64_t Mix(uint64_t h, uint64_t word)
{
    h ^= word + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

// Takes the hash so far as h, so calls can be chained over several arrays, as Key does. Changing
// anything here changes both the keys and the file's closing hash, so existing files would be
// rejected.
uint64_t HashBytes(uint64_t h, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = Mix(h, word);
    }
    // The last 0 to 7 bytes are padded with zeros. Mixing in the size keeps inputs apart that pad
    // to the same word: 3 bytes and the same 3 bytes followed by a zero byte differ only there.
    uint64_t tail = 0;
    std::memcpy(&tail, bytes + i, size - i);
    return Mix(Mix(h, tail), size);
}

template <class T>
void Put(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads values off the front of a byte range; false once it runs short.
struct Reader {
    const char* at;
    const char* end;
    template <class T>
    bool Get(T& value)
    {
        if (static_cast<size_t>(end - at) < sizeof value) return false;
        std::memcpy(&value, at, sizeof value);
        at += sizeof value;
        return true;
    }
};

}  // namespace

EdgeCache& EdgeCache::Of(const std::filesystem::path& dataFolder)
{
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<EdgeCache>> caches;
    // Guards the map of caches only; each cache has its own mutex. The unique_ptr keeps a cache at
    // a fixed address while the map grows, so the returned reference stays valid.
    std::lock_guard lock(mutex);
    auto& cache = caches[dataFolder];
    if (!cache) cache = std::make_unique<EdgeCache>(FileIn(dataFolder));
    return *cache;
}

std::filesystem::path EdgeCache::FileIn(const std::filesystem::path& dataFolder)
{
    return dataFolder / "track-edges.cache";
}

EdgeCache* EdgeCache::current() { return t_current; }
void EdgeCache::SetCurrent(EdgeCache* cache) { t_current = cache; }

uint64_t EdgeCache::Key(const std::vector<float>& vertices, const std::vector<int>& indices,
                        const btTriangleInfoMap& settings)
{
    uint64_t h = Mix(0, static_cast<uint64_t>(btGetVersion()));
    h = HashBytes(h, vertices.data(), vertices.size() * sizeof(float));
    h = HashBytes(h, indices.data(), indices.size() * sizeof(int));
    // Copied into a plain array so that just these six values are hashed, and none of the map's
    // contents or padding.
    const float numbers[] = {settings.m_convexEpsilon,         settings.m_planarEpsilon,
                             settings.m_equalVertexThreshold,  settings.m_edgeDistanceThreshold,
                             settings.m_maxEdgeAngleThreshold, settings.m_zeroAreaThreshold};
    return HashBytes(h, numbers, sizeof numbers);
}

void EdgeCache::Load()
{
    if (loaded_) return;
    // Set before reading, so a missing or damaged file is tried once and not again on each call.
    loaded_ = true;
    std::string bytes;
    if (!ReadWholeFile(file_, bytes)) return;  // none yet
    auto damaged = [&] {
        // Drops the meshes read before the fault was found, so a partly read file leaves nothing
        // behind.
        meshes_.clear();
        Log::Warning("Edge cache " + file_.string() + " is damaged or outdated: the edges are worked out again");
    };
    // The smallest valid file is 24 bytes: magic 8, version 4, mesh count 4, hash 8. Testing the
    // size first keeps memcmp and the hash's offset inside the buffer.
    if (bytes.size() < sizeof kMagic + 4 + 4 + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return damaged();
    uint64_t sum;
    std::memcpy(&sum, bytes.data() + bytes.size() - 8, 8);
    if (HashBytes(0, bytes.data(), bytes.size() - 8) != sum) return damaged();
    Reader r{bytes.data() + sizeof kMagic, bytes.data() + bytes.size() - 8};
    int32_t version;
    uint32_t meshes;
    if (!r.Get(version) || version != btGetVersion() || !r.Get(meshes)) return damaged();
    for (uint32_t m = 0; m < meshes; ++m) {
        uint64_t key;
        uint32_t count;
        // Bounds count by the bytes left before resize allocates anything: with 100 bytes left and
        // 20 per Info, a count of 6 is refused.
        if (!r.Get(key) || !r.Get(count) || count > static_cast<size_t>(r.end - r.at) / sizeof(Info)) return damaged();
        std::vector<Info>& infos = meshes_[key];
        infos.resize(count);
        for (Info& info : infos)
            if (!r.Get(info)) return damaged();
    }
    if (r.at != r.end) return damaged();
}

bool EdgeCache::Find(uint64_t key, btTriangleInfoMap& edges)
{
    std::lock_guard lock(mutex_);
    Load();
    auto it = meshes_.find(key);
    if (it == meshes_.end()) return false;
    // Adds to whatever the map already holds; on a miss the map is left untouched.
    for (const Info& i : it->second) {
        btTriangleInfo info;
        info.m_flags = i.flags;
        info.m_edgeV0V1Angle = i.angles[0];
        info.m_edgeV1V2Angle = i.angles[1];
        info.m_edgeV2V0Angle = i.angles[2];
        edges.insert(btHashInt(i.triangle), info);
    }
    return true;
}

bool EdgeCache::Holds()
{
    std::lock_guard lock(mutex_);
    Load();
    return !meshes_.empty();
}

void EdgeCache::Remember(uint64_t key, const btTriangleInfoMap& edges)
{
    // Copied before taking the lock, so other threads wait only for the move into the map.
    std::vector<Info> infos(static_cast<size_t>(edges.size()));
    for (int k = 0; k < edges.size(); ++k) {
        const btTriangleInfo& info = *edges.getAtIndex(k);
        infos[static_cast<size_t>(k)] = {edges.getKeyAtIndex(k).getUid1(), info.m_flags,
                                         {info.m_edgeV0V1Angle, info.m_edgeV1V2Angle, info.m_edgeV2V0Angle}};
    }
    std::lock_guard lock(mutex_);
    // The file's meshes must be in memory before one is added, since Save rewrites the file from
    // this map alone.
    Load();
    meshes_[key] = std::move(infos);
    changed_ = true;
}

void EdgeCache::Save()
{
    std::lock_guard lock(mutex_);
    if (!changed_) return;
    changed_ = false;
    size_t total = 0;
    for (const auto& [key, infos] : meshes_) total += infos.size();
    if (total > kMostInfos) meshes_.clear();  // grown past its bound: started afresh next run
    std::string out(kMagic, sizeof kMagic);
    Put(out, static_cast<int32_t>(btGetVersion()));
    Put(out, static_cast<uint32_t>(meshes_.size()));
    for (const auto& [key, infos] : meshes_) {
        Put(out, key);
        Put(out, static_cast<uint32_t>(infos.size()));
        // Info is five 4-byte fields without padding, so the raw array matches what Load reads
        // back one Info at a time.
        out.append(reinterpret_cast<const char*>(infos.data()), infos.size() * sizeof(Info));
    }
    // The hash is worked out before Put appends it, so it covers everything from the magic to the
    // last Info, the same range Load checks.
    Put(out, HashBytes(0, out.data(), out.size()));
    std::string error;
    // A copy that is made again when missing: no need to wait for the disk.
    if (!WriteFileAtomically(file_, out, &error, FlushToDisk::Later))
        Log::Warning("Edge cache " + file_.string() + " not written: " + error);
}

}  // namespace wl
