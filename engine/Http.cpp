/*
 * Runs HTTP requests on one worker thread that drives a curl multi handle, and hands each outcome
 * to the task queue as a callback. send puts a Transfer in a mutex-guarded list and wakes the
 * worker; the worker starts it, keeps it in its own active map while curl calls back into it, and
 * finish turns the result into a response. Failures before a transfer gets going take the same
 * delivery path. The in-flight count rises in send and falls when the delivered completion has
 * run.
 */
#include "engine/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <map>

#include "engine/Log.h"
#include "engine/TaskQueue.h"

namespace eng {
namespace {

using SteadyClock = std::chrono::steady_clock;

bool isHttpUrl(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return (head.rfind("http://", 0) == 0 && url.size() > 7) || (head.rfind("https://", 0) == 0 && url.size() > 8);
}

using Count = std::shared_ptr<std::atomic<std::size_t>>;

// One request's place in inFlight(). It travels with the completion into the
// task queue and is given up once the completion has run (or the queue dropped
// it), so no moment shows a finished transfer as neither in flight nor queued.
// The count is shared: the queue may destroy a leftover task after the client.
class Counted {
public:
    explicit Counted(Count count) : count_(std::move(count)) {}
    ~Counted() { count_->fetch_sub(1); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    Count count_;
};

// The caller must have raised count already, since the guard made here takes one off. Without a
// callback the guard dies on return and the request stops counting at once.
void deliver(std::function<void(const HttpResponse&)> callback, HttpResponse response, Count count) {
    auto counted = std::make_shared<Counted>(std::move(count));
    if (!callback) return;
    // Holding the guard by shared_ptr keeps the lambda copyable although Counted is not, and the
    // count still drops just once.
    TaskQueue::instance().post(
        [cb = std::move(callback), r = std::move(response), counted = std::move(counted)]() mutable {
            cb(r);
            // Released after the callback, so a callback that asks inFlight() still finds its own
            // request counted.
            counted.reset();
        });
}

// All that curl points into during a transfer lives here, so the object must stay at one address
// and outlast the easy handle's use. The handle must have left the multi handle before the
// destructor cleans it up.
struct Transfer {
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<char> body;
    std::size_t maxBody = 0;
    double connectTimeout = 0;
    double readTimeout = 0;
    bool connected = false;
    bool tooLarge = false;
    SteadyClock::time_point lastActivity;
    curl_off_t lastDown = 0, lastUp = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->lastActivity = SteadyClock::now();
    // Tested before storing, so body never exceeds maxBody: with a limit of 10 and 8 bytes held, 2
    // more fit and 3 abort the transfer. The flag lets finish tell this abort from other write
    // errors.
    if (t->body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // makes curl abort with a write error
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

size_t onHeader(char*, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->lastActivity = SteadyClock::now();
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto* t = static_cast<Transfer*>(user);
    // Curl calls this regularly even when nothing moves, so only a changed counter is activity.
    // Counting sent bytes too keeps a long upload from looking idle.
    if (down != t->lastDown || up != t->lastUp) {
        t->lastDown = down;
        t->lastUp = up;
        t->lastActivity = SteadyClock::now();
    }
    return 0;
}

}  // namespace

struct HttpClient::Impl {
    // Guards the settings, incoming and stopping. The worker alone drives multi; other threads
    // only call curl_multi_wakeup on it, which curl allows.
    mutable std::mutex mutex;
    std::condition_variable wake;
    double connectTimeout = kDefaultConnectTimeout;
    double readTimeout = kDefaultReadTimeout;
    std::size_t maxBody = kDefaultMaxBodySize;
    std::vector<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    Count inFlight = std::make_shared<std::atomic<std::size_t>>(0);

    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> active;  // worker thread only
    std::thread worker;

    void run();
    void start(std::unique_ptr<Transfer> t);
    void finish(CURL* easy, CURLcode code, const char* forcedError);
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    // Completions go to the task queue; make sure it outlives this client.
    TaskQueue::instance();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->multi = curl_multi_init();
    // Started last, because run uses the multi handle straight away.
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    // The worker sleeps in one of two places: on the condition variable when it has no transfers,
    // in curl_multi_poll otherwise. Each needs its own wake-up, here and in send.
    if (impl_->multi) curl_multi_wakeup(impl_->multi);
    // The handle may be cleaned up only once the worker has stopped using it.
    if (impl_->worker.joinable()) impl_->worker.join();
    curl_multi_cleanup(impl_->multi);
}

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

void HttpClient::send(HttpRequest request) {
    if (!isHttpUrl(request.url)) {
        HttpResponse r;
        r.url = request.url;
        r.tag = request.tag;
        r.error = "unsupported URL";
        impl_->inFlight->fetch_add(1);
        deliver(std::move(request.onComplete), std::move(r), impl_->inFlight);
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // The settings are copied per request, so a later change affects only requests sent after
        // it.
        t->maxBody = impl_->maxBody;
        t->readTimeout = impl_->readTimeout;
        t->connectTimeout = impl_->connectTimeout;
        impl_->incoming.push_back(std::move(t));
        // Counted before the lock is released: the worker needs the same lock to take the request,
        // so it cannot finish one that is not yet counted.
        impl_->inFlight->fetch_add(1);
    }
    impl_->wake.notify_all();
    curl_multi_wakeup(impl_->multi);
}

void HttpClient::Impl::start(std::unique_ptr<Transfer> t) {
    CURL* e = t->easy = curl_easy_init();
    if (!e) {
        HttpResponse r;
        r.url = t->request.url;
        r.tag = t->request.tag;
        r.error = "cannot create transfer";
        deliver(std::move(t->request.onComplete), std::move(r), inFlight);
        return;
    }
    const HttpRequest& req = t->request;
    curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
    // Redirects are limited to the same two schemes, so a server cannot send the client on to
    // another protocol curl supports.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its time-outs, which would not suit a process with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // 0 would mean curl's own default; a non-positive setting means no limit.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     t->connectTimeout > 0 ? std::max(1L, static_cast<long>(t->connectTimeout * 1000.0 + 0.5))
                                           : 365L * 24 * 3600 * 1000);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    // The raw pointer stays valid when t later moves into active: only the ownership moves, not
    // the Transfer.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBody));
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (req.method == HttpRequest::Method::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
        // Curl does not copy this data, so the body must stay unchanged in the Transfer until the
        // transfer is over.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, req.body.data());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& h : req.headers) t->headers = curl_slist_append(t->headers, h.c_str());
    t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip for larger POSTs
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    t->lastActivity = SteadyClock::now();
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        HttpResponse r;
        r.url = req.url;
        r.tag = req.tag;
        r.error = "cannot start transfer";
        deliver(std::move(t->request.onComplete), std::move(r), inFlight);
        return;
    }
    // From here the map owns the transfer, and finish finds it by its easy handle.
    active.emplace(e, std::move(t));
}

void HttpClient::Impl::finish(CURL* easy, CURLcode code, const char* forcedError) {
    auto it = active.find(easy);
    if (it == active.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    active.erase(it);
    // Must come before t is destroyed at the end of this function, which cleans up the easy
    // handle.
    curl_multi_remove_handle(multi, easy);

    HttpResponse r;
    r.url = t->request.url;
    r.tag = t->request.tag;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    // The order matters: an idle time-out decided here wins over curl's code, and an oversized
    // body, which curl reports as a write error, is named before the general case.
    if (forcedError) {
        r.error = forcedError;
    } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "body too large";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        curl_off_t pre = 0;
        curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pre);
        // Pretransfer time stays 0 until the connection is ready to carry the request, which tells
        // the two time-outs apart.
        r.error = pre > 0 ? "read time-out" : "connect time-out";
    } else if (code != CURLE_OK) {
        r.error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
    } else if (status < 200 || status > 299) {
        r.error = "HTTP status " + std::to_string(status);
    } else {
        r.succeeded = true;
    }
    // A failed transfer may have received part of a body; only a complete
    // reply (2xx or not) hands it on.
    if (code == CURLE_OK && !forcedError) r.body = std::move(t->body);
    deliver(std::move(t->request.onComplete), std::move(r), inFlight);
}

// Each round takes new requests, lets curl work, reports finished transfers, cuts off idle ones
// and then waits for activity.
void HttpClient::Impl::run() {
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> fresh;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // With transfers active the wait is skipped, since they need attention; only an idle
            // worker blocks here.
            if (active.empty())
                wake.wait(lock, [this] { return stopping || !incoming.empty(); });
            if (stopping) break;
            // Swapping keeps the lock short: transfers are started after its release, so send is
            // not held up by curl's set-up work.
            fresh.swap(incoming);
        }
        for (auto& t : fresh) start(std::move(t));

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result, nullptr);

        // The read time-out is an idle gap, which curl has no option for: watch it here.
        const auto now = SteadyClock::now();
        std::vector<CURL*> idle;
        for (auto& [easy, t] : active) {
            // While connecting, curl's own connect time-out applies. The idle clock starts when
            // the connection is first seen ready, so slow connecting does not use up the read
            // time-out.
            if (!t->connected) {
                curl_off_t pre = 0;
                curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pre);
                if (pre > 0) {
                    t->connected = true;
                    t->lastActivity = now;
                }
                continue;
            }
            // With a limit of 10 s, 11 silent seconds end the transfer, but a byte every 9 s keeps
            // it going. Zero or less turns the check off.
            if (t->readTimeout > 0 &&
                std::chrono::duration<double>(now - t->lastActivity).count() > t->readTimeout)
                idle.push_back(easy);
        }
        // Done in a second pass because finish erases from active, which would break the loop
        // above.
        for (CURL* easy : idle) finish(easy, CURLE_OPERATION_TIMEDOUT, "read time-out");

        // Returns early on socket activity or a wake-up; the 20 ms cap makes the idle check run
        // regularly even on a silent connection.
        if (!active.empty()) curl_multi_poll(multi, nullptr, 0, 20, nullptr);
    }
    // Shutting down with the process: abandon what is left without callbacks.
    for (auto& [easy, t] : active) curl_multi_remove_handle(multi, easy);
    active.clear();
    incoming.clear();
}

void HttpClient::setConnectTimeout(double seconds) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->connectTimeout = seconds;
}

void HttpClient::setReadTimeout(double seconds) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->readTimeout = seconds;
}

double HttpClient::connectTimeout() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->connectTimeout;
}

double HttpClient::readTimeout() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->readTimeout;
}

void HttpClient::setMaxBodySize(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->maxBody = bytes;
}

std::size_t HttpClient::maxBodySize() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->maxBody;
}

std::size_t HttpClient::inFlight() const { return impl_->inFlight->load(); }

}  // namespace eng
