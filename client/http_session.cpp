#include "client/http_session.h"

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
    }
    ~Share() { curl_share_cleanup(handle); }
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    // Requests are made one at a time, but from a new worker thread for each
    // job: the lock keeps libcurl's view of the store consistent across them.
    static void Lock(CURL*, curl_lock_data, curl_lock_access, void* self) {
        static_cast<Share*>(self)->mutex.lock();
    }
    static void Unlock(CURL*, curl_lock_data, void* self) {
        static_cast<Share*>(self)->mutex.unlock();
    }

    std::mutex mutex;
    CURLSH* handle;
};

} // namespace

CURLSH* CookieShare() {
    static Share share;
    return share.handle;
}

} // namespace HttpSession
