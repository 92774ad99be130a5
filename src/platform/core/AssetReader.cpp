/*
 * Serves local files as if they were downloads. Send gives the request a future, from a background
 * read or a forced failure, and lists it as in flight; Pump or Wait takes the value, and Publish
 * moves it into the visible fields and unlists the request. The worker thread sees only its own
 * copy of the address, so neither the list nor the fields have a lock.
 */
#include "platform/core/AssetReader.h"

#include "platform/core/Engine.h"
#include "platform/core/AtomicFile.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace wl {

namespace {

struct ReaderState {
    std::vector<AssetRequest*> inFlight;  // sent and not yet published; main thread only
    int sent = 0;
    std::optional<AssetRequest::Outcome> forcedFailure;
};
ReaderState& R()
{
    return Engine::Current().Get<ReaderState>();
}

// Must not call R(): the current engine is thread-local, so this thread has none and the call
// would abort.
AssetRequest::Outcome ReadOnBackgroundThread(std::string url)
{
    using Result = AssetRequest::Result;
    auto file = AssetReader::FileFor(url);
    if (!file) return {Result::ConnectionError, "Cannot resolve the address " + url, {}};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) return {Result::ProtocolError, "Not found: " + url, {}};
    AssetRequest::Outcome out;
    if (!ReadWholeFile(*file, out.bytes)) {
        return {Result::ConnectionError, "Cannot read " + file->string(), {}};
    }
    out.result = Result::Success;
    return out;
}

}  // namespace

AssetRequest::AssetRequest(std::string url) : url_(std::move(url)) {}

AssetRequest::~AssetRequest()
{
    // The list holds raw pointers, so a request has to leave it before it dies, or the next Pump
    // would follow a dangling one.
    AssetReader::Untrack(this);
    if (transfer_.valid()) transfer_.wait();
}

void AssetRequest::Send()
{
    if (sent_) return;
    sent_ = true;
    auto& r = R();
    ++r.sent;
    if (r.forcedFailure) {
        std::promise<Outcome> failed;
        failed.set_value(*r.forcedFailure);
        transfer_ = failed.get_future();
    } else {
        // The explicit async policy matters: a deferred task would never report ready to the
        // zero-length wait in PublishIfFinished, and Pump would never publish it.
        transfer_ = std::async(std::launch::async, ReadOnBackgroundThread, url_);
    }
    AssetReader::Track(this);
}

void AssetRequest::Wait()
{
    if (!transfer_.valid()) return;
    // get() leaves the future invalid, so later calls to Wait or PublishIfFinished return early
    // and an outcome is published only once.
    Publish(transfer_.get());
}

void AssetRequest::PublishIfFinished()
{
    if (!transfer_.valid()) return;
    if (transfer_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    Publish(transfer_.get());
}

void AssetRequest::Publish(Outcome outcome)
{
    AssetReader::Untrack(this);
    // isDone() tests for InProgress, so an outcome that carries it becomes an error; otherwise the
    // request would look unfinished for good.
    result_ = outcome.result == Result::InProgress ? Result::ConnectionError : outcome.result;
    error_ = std::move(outcome.error);
    bytes_ = std::move(outcome.bytes);
}

std::shared_ptr<AssetRequest> AssetReader::Get(std::string url) { return std::make_shared<AssetRequest>(std::move(url)); }

void AssetReader::Pump()
{
    // Publishing removes the request from the list, so walk a snapshot.
    auto snapshot = R().inFlight;
    for (AssetRequest* request : snapshot) request->PublishIfFinished();
}

std::optional<std::filesystem::path> AssetReader::FileFor(std::string_view url)
{
    constexpr std::string_view jar = "jar:file://";
    constexpr std::string_view file = "file://";
    if (url.starts_with(jar)) {
        std::string_view rest = url.substr(jar.size());
        // "/pkg!/a/b.txt" splits into "/pkg" and "a/b.txt" and gives "/pkg/a/b.txt".
        size_t bang = rest.find("!/");
        if (bang == std::string_view::npos) return std::nullopt;
        std::filesystem::path package(rest.substr(0, bang));
        std::string_view entry = rest.substr(bang + 2);
        if (package.empty() || entry.empty()) return std::nullopt;
        return package / entry;
    }
    if (url.starts_with(file)) {
        std::string_view path = url.substr(file.size());
        if (path.empty()) return std::nullopt;
        return std::filesystem::path(path);
    }
    // Other schemes, such as http, are refused here instead of being taken for relative paths.
    if (url.empty() || url.find("://") != std::string_view::npos) return std::nullopt;
    return std::filesystem::path(url);
}

int AssetReader::requestsSent() { return R().sent; }

void AssetReader::FailRequestsForTesting(AssetRequest::Result result, std::string error)
{
    R().forcedFailure = AssetRequest::Outcome{result, std::move(error), {}};
}

void AssetReader::Track(AssetRequest* request) { R().inFlight.push_back(request); }

void AssetReader::Untrack(AssetRequest* request)
{
    auto& list = R().inFlight;
    list.erase(std::remove(list.begin(), list.end(), request), list.end());
}

}  // namespace wl
