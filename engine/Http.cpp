#include "engine/Http.h"

#include "engine/TaskQueue.h"

namespace eng {
// Stub while the libcurl client lands: every request fails on the next frame.
struct HttpClient::Impl {
    std::mutex mutex;
    double connect = kDefaultConnectTimeout, read = kDefaultReadTimeout;
    std::size_t maxBody = kDefaultMaxBodySize;
};
HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;
HttpClient& HttpClient::instance() { static HttpClient c; return c; }
void HttpClient::send(HttpRequest request) {
    TaskQueue::instance().post([r = std::move(request)] {
        HttpResponse resp; resp.url = r.url; resp.tag = r.tag; resp.error = "not implemented";
        if (r.onComplete) r.onComplete(resp);
    });
}
void HttpClient::setConnectTimeout(double s) { std::lock_guard<std::mutex> l(impl_->mutex); impl_->connect = s; }
void HttpClient::setReadTimeout(double s) { std::lock_guard<std::mutex> l(impl_->mutex); impl_->read = s; }
double HttpClient::connectTimeout() const { std::lock_guard<std::mutex> l(impl_->mutex); return impl_->connect; }
double HttpClient::readTimeout() const { std::lock_guard<std::mutex> l(impl_->mutex); return impl_->read; }
void HttpClient::setMaxBodySize(std::size_t b) { std::lock_guard<std::mutex> l(impl_->mutex); impl_->maxBody = b; }
std::size_t HttpClient::maxBodySize() const { std::lock_guard<std::mutex> l(impl_->mutex); return impl_->maxBody; }
std::size_t HttpClient::inFlight() const { return 0; }
}  // namespace eng
