#include "client/http_session.h"

#include <array>
#include <memory>
#include <mutex>

namespace HttpSession {
namespace {

struct Share {
    Share() : handle(curl_share_init()) {
        curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, &Lock);
        curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &Unlock);
        curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        // Open connections and name look-ups outlive the request that made
        // them, so that the next request to the same host or through the same
        // proxy goes out on the same connection. libcurl does not support a
        // shared connection cache in use by two threads at the same moment;
        // here at most one request runs at a time (one job, one worker, one
        // FetchUrl after the other), and the locks order the hand-over from
        // one job's worker thread to the next. A connection that a request
        // left half-read (cancelled, refused or cut short) is closed by
        // libcurl, never put back.
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    ~Share() { curl_share_cleanup(handle); }
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    // Requests are made one at a time, but from a new worker thread for each
    // job: the locks keep libcurl's view of the shared data consistent across
    // them. libcurl wants one lock per kind of data.
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Share*>(self)->MutexFor(data).lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<Share*>(self)->MutexFor(data).unlock();
    }

    std::mutex& MutexFor(curl_lock_data data) {
        const auto index = static_cast<std::size_t>(data);
        return mutexes[index < mutexes.size() ? index : 0];
    }

    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes;
    CURLSH* handle;
};

} // namespace

CURLSH* CookieShare() {
    static Share share;
    return share.handle;
}

} // namespace HttpSession
