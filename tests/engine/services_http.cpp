/*
 * Runs HttpClient against a real loopback server and checks what each completion carries: status,
 * body, URL, tag and error text. LocalServer accepts connections on its own thread and answers
 * each on a worker thread, looking up a handler by path. Completions reach the test only when the
 * engine's task queue is run, so a test sends a request and then pumps the queue through fetch or
 * pumpUntil until the callback has fired. HttpClient and TaskQueue are shared by the whole
 * process, so the fixture restores the client's limits and empties the queue before each test,
 * then drains open transfers afterwards.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Http.h"
#include "engine/TaskQueue.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;

namespace {

// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port), one thread per
// connection, one reply per connection. Routes by path.
class LocalServer {
public:
    // Header names are stored exactly as received, so a lookup here is case-sensitive although
    // HTTP itself is not.
    struct Request { std::string method, path, body; std::map<std::string, std::string> headers; };
    // Writes the whole reply through `send`; may hold the connection by waiting.
    using Route = std::function<void(const Request&, const std::function<bool(const std::string&)>& send)>;

    LocalServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, and getsockname below reads back which one.
        // Nothing is hard-coded, so test runs side by side do not collide.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 64);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, because acceptLoop uses fd_ at once and the socket must already be
        // listening.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LocalServer() {
        // stop_ is set before release() takes the mutex. A handler in waitReleased or pause
        // therefore either sees stop_ when it tests its condition or is already waiting and gets
        // the notify; in the other order a wake-up could be missed and the joins below would hang.
        stop_ = true;
        release();
        acceptor_.join();
        // Only the acceptor thread adds to workers_, so the vector may be walked without a lock
        // once that thread has been joined.
        for (auto& t : workers_) t.join();
        ::close(fd_);
    }

    void route(const std::string& path, Route r) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(r);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }

    // Held routes wait for this (or for the server to stop).
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Never set back to false: after the first release, later waits on this server return
            // at once.
            released_ = true;
        }
        cv_.notify_all();
    }
    void waitReleased() {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return released_ || stop_; });
    }
    // Sleeps up to `ms`, returning early when the server stops.
    void pause(int ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_.load(); });
    }
    std::optional<Request> last() {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_;
    }

    static std::string reply(int status, const std::string& body, const std::string& reason = "X") {
        // The length is taken from the string, so NUL bytes count: a four-byte body holding a NUL
        // gives Content-Length 4.
        return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // Waits at most 20 ms at a time so that the loop notices stop_ soon; a plain blocking
            // accept would keep the destructor's join waiting for another connection.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            workers_.emplace_back([this, c] { serve(c); });
        }
    }

    void serve(int c) {
        std::string data;
        char buf[4096];
        std::size_t headerEnd;
        // The header block may arrive in several pieces, so bytes are gathered until the blank
        // line shows up. A client that closes before that gets no reply and leaves no trace in
        // last_.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) { ::close(c); return; }
            data.append(buf, static_cast<std::size_t>(n));
        }
        Request req;
        // The request line is split at its first two spaces: "GET /ok HTTP/1.1" gives the method
        // "GET" and the path "/ok". The path keeps any query string, so routes match only on the
        // exact text.
        std::size_t sp1 = data.find(' '), sp2 = data.find(' ', sp1 + 1);
        req.method = data.substr(0, sp1);
        req.path = data.substr(sp1 + 1, sp2 - sp1 - 1);
        std::size_t pos = data.find("\r\n") + 2;
        // Starts after the request line. The last header's line end is headerEnd itself, so pos
        // then becomes headerEnd + 2 and the loop stops.
        while (pos < headerEnd) {
            std::size_t eol = data.find("\r\n", pos);
            std::string line = data.substr(pos, eol - pos);
            std::size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string value = line.substr(colon + 1);
                while (!value.empty() && value[0] == ' ') value.erase(0, 1);
                req.headers[line.substr(0, colon)] = value;
            }
            pos = eol + 2;
        }
        std::size_t want = req.headers.count("Content-Length") ? std::stoul(req.headers["Content-Length"]) : 0;
        // The first bytes of the body may have come in with the headers. They are kept here, and
        // the loop reads only what is still owed.
        req.body = data.substr(headerEnd + 4);
        while (req.body.size() < want) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.body.append(buf, static_cast<std::size_t>(n));
        }
        Route r;
        {
            // The handler is copied out under the lock and called after it is dropped. Handlers
            // call waitReleased and pause, which lock the same mutex, so calling one from inside
            // this block would deadlock. last_ is stored before any reply goes out, so a test that
            // has its response can already read the request.
            std::lock_guard<std::mutex> lock(mutex_);
            last_ = req;
            auto it = routes_.find(req.path);
            if (it != routes_.end()) r = it->second;
        }
        auto send = [c](const std::string& bytes) {
            // MSG_NOSIGNAL turns a write to a closed connection into a false result; without it
            // SIGPIPE could end the test process when the client gives up early, as it may after a
            // time-out or an oversized body.
            return ::send(c, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
        };
        if (r) r(req, send); else send(reply(404, "no route", "Not Found"));
        ::close(c);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    std::map<std::string, Route> routes_;
    std::optional<Request> last_;
};

// Runs the engine's task queue until `done` holds (bounded: real transfers).
bool pumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // The queue runs before the check because the completions that make done() true are
        // executed by runAll on this thread.
        eng::TaskQueue::instance().runAll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

class ServicesHttp : public ::testing::Test {
protected:
    void SetUp() override {
        // Leftovers from an earlier test would otherwise run here, possibly through references to
        // locals that no longer exist.
        eng::TaskQueue::instance().clear();
        auto& c = HttpClient::instance();
        c.setConnectTimeout(HttpClient::kDefaultConnectTimeout);
        c.setReadTimeout(HttpClient::kDefaultReadTimeout);
        c.setMaxBodySize(HttpClient::kDefaultMaxBodySize);
    }
    void TearDown() override {
        // Held handlers must be let go first, or their transfers could stay open and the wait for
        // inFlight to reach 0 would use up its ten seconds.
        server.release();
        pumpUntil([] { return HttpClient::instance().inFlight() == 0; });
        eng::TaskQueue::instance().runAll();
    }

    // Sends and waits for the one completion.
    HttpResponse fetch(HttpRequest req) {
        std::optional<HttpResponse> got;
        // Replaces any callback the caller had set. Because it runs inside pumpUntil on this same
        // thread, got needs no lock.
        req.onComplete = [&](const HttpResponse& r) { got = r; };
        HttpClient::instance().send(std::move(req));
        EXPECT_TRUE(pumpUntil([&] { return got.has_value(); })) << "no completion";
        // Without a completion the caller gets a default response, so its own checks still run
        // after the failure recorded above.
        return got.value_or(HttpResponse{});
    }
    HttpRequest get(const std::string& path) {
        HttpRequest r;
        r.url = server.url(path);
        return r;
    }

    LocalServer server;
};

}  // namespace

TEST_F(ServicesHttp, CompleteRepliesAndTheirStatus) {
    // The explicit length 4 keeps the text after the NUL, which a plain C string would cut off.
    server.route("/ok", [](auto&, auto& send) { send(LocalServer::reply(200, std::string("Y\0es", 4))); });
    server.route("/created", [](auto&, auto& send) { send(LocalServer::reply(201, "")); });
    server.route("/redirect", [this](auto&, auto& send) {
        send("HTTP/1.1 302 Found\r\nLocation: " + server.url("/ok") + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    });

    HttpRequest req = get("/ok");
    req.tag = "ip-check";
    HttpResponse r = fetch(req);
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.bodyText(), std::string("Y\0es", 4));  // bytes as sent, NUL included
    EXPECT_EQ(r.url, server.url("/ok"));
    EXPECT_EQ(r.tag, "ip-check");
    EXPECT_EQ(r.error, "");

    r = fetch(get("/created"));
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.status, 201);
    EXPECT_TRUE(r.body.empty());

    r = fetch(get("/redirect"));  // followed; the response keeps the request's URL
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.url, server.url("/redirect"));

    r = fetch(get("/nowhere"));  // the server's 404
    // A finished transfer with an error status counts as a failure, yet its status and body are
    // still delivered, unlike a transfer that breaks off.
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.bodyText(), "no route");
    EXPECT_NE(r.error, "");
}

TEST_F(ServicesHttp, PostSendsBodyAndHeaders) {
    server.route("/echo", [](auto& req, auto& send) { send(LocalServer::reply(200, req.method + ":" + req.body)); });
    HttpRequest req = get("/echo");
    req.method = HttpRequest::Method::Post;
    req.body = std::string(3000, 'b');  // large enough that curl would ask for 100-continue
    req.headers = {"X-Game: bingo", "Content-Type: text/plain"};
    HttpResponse r = fetch(req);
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.bodyText(), "POST:" + std::string(3000, 'b'));
    auto seen = server.last();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->headers["X-Game"], "bingo");
    EXPECT_EQ(seen->headers["Content-Type"], "text/plain");

    req = get("/echo");  // a POST with no body and no headers
    // Assigning a fresh get() above dropped the old body and headers, so only the method is set
    // again.
    req.method = HttpRequest::Method::Post;
    r = fetch(req);
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.bodyText(), "POST:");
}

TEST_F(ServicesHttp, CompletionRunsOnTheEngineThreadOnlyWhenTheQueueRuns) {
    server.route("/ok", [](auto&, auto& send) { send(LocalServer::reply(200, "fine")); });
    std::vector<std::thread::id> ran;
    HttpRequest req = get("/ok");
    req.onComplete = [&](const HttpResponse&) { ran.push_back(std::this_thread::get_id()); };
    HttpClient::instance().send(req);
    EXPECT_TRUE(ran.empty());  // never inside send

    // Wait for the worker to hand the reply over, without running the queue.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Only looks at the queue's length. Calling pumpUntil here would run the completion and hide
    // which step triggers it.
    while (eng::TaskQueue::instance().pending() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(eng::TaskQueue::instance().pending(), 1u);
    EXPECT_TRUE(ran.empty());
    eng::TaskQueue::instance().runAll();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], std::this_thread::get_id());
}

TEST_F(ServicesHttp, OnlyHttpAndHttpsUrlsAreAccepted) {
    for (const std::string url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://x", "", "http://",
                                  "127.0.0.1/ok", "javascript:alert(1)"}) {
        std::optional<HttpResponse> got;
        HttpRequest req;
        req.url = url;
        req.onComplete = [&](const HttpResponse& r) { got = r; };
        HttpClient::instance().send(req);
        EXPECT_FALSE(got.has_value()) << url;  // reported on the next frame, not inside send
        // A single run is enough: the refusal is already queued when send returns, with no
        // transfer to wait for.
        eng::TaskQueue::instance().runAll();
        ASSERT_TRUE(got.has_value()) << url;
        EXPECT_FALSE(got->succeeded);
        EXPECT_EQ(got->error, "unsupported URL");
        EXPECT_EQ(got->url, url);
    }
    // A redirect to another scheme is refused as well.
    server.route("/to-file", [](auto&, auto& send) {
        send("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    });
    HttpResponse r = fetch(get("/to-file"));
    EXPECT_FALSE(r.succeeded);
    EXPECT_TRUE(r.body.empty());
}

TEST_F(ServicesHttp, ReadTimeOutIsAnIdleGapNotATotal) {
    // Trickles its reply in small pieces: slow overall, never idle for long.
    server.route("/trickle", [this](auto&, auto& send) {
        // Twelve pieces 50 ms apart take about 600 ms, longer than the 400 ms limit set below, so
        // this passes only if each arriving piece restarts the clock.
        const std::string body(12, 't');
        send("HTTP/1.1 200 OK\r\nContent-Length: 12\r\nConnection: close\r\n\r\n");
        for (char ch : body) {
            server.pause(50);
            if (!send(std::string(1, ch))) return;
        }
    });
    // Sends half a reply and then goes quiet.
    server.route("/stall", [this](auto&, auto& send) {
        // Promises 100 bytes but sends 4. The wait that follows keeps the socket open; closing it
        // would end the transfer as a broken connection and the idle limit would not be tested.
        send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nhalf");
        server.waitReleased();
    });
    // Accepts and never answers.
    server.route("/silent", [this](auto&, auto&) { server.waitReleased(); });

    HttpClient::instance().setReadTimeout(0.4);
    EXPECT_DOUBLE_EQ(HttpClient::instance().readTimeout(), 0.4);

    HttpResponse r = fetch(get("/trickle"));  // ~0.6 s in all, gaps of 0.05 s
    EXPECT_TRUE(r.succeeded) << r.error;
    EXPECT_EQ(r.bodyText(), std::string(12, 't'));

    r = fetch(get("/stall"));
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.error, "read time-out");
    EXPECT_TRUE(r.body.empty());  // the partial body is not handed on

    r = fetch(get("/silent"));
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.error, "read time-out");
    // No status line ever arrived, so there is no code to report.
    EXPECT_EQ(r.status, 0);
}

TEST_F(ServicesHttp, ConnectFailureIsReported) {
    // A port that was just free: nobody listens there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // The bind above used port 0, so the number has to be read back before the socket is closed.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    HttpRequest req;
    req.url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x";
    HttpResponse r = fetch(req);
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error, "");
}

TEST_F(ServicesHttp, BodyCapFailsOversizedReplies) {
    server.route("/big", [](auto&, auto& send) { send(LocalServer::reply(200, std::string(5000, 'x'))); });
    server.route("/big-chunked", [](auto&, auto& send) {  // no length given up front
        std::string chunk(1000, 'c');
        std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        // Chunk sizes are hexadecimal: 3e8 is 1000, and five chunks make 5000 bytes. With no total
        // announced, the cap of 4096 can only be noticed by counting what arrives.
        for (int i = 0; i < 5; ++i) out += "3e8\r\n" + chunk + "\r\n";
        send(out + "0\r\n\r\n");
    });
    server.route("/fits", [](auto&, auto& send) { send(LocalServer::reply(200, std::string(4096, 'f'))); });
    HttpClient::instance().setMaxBodySize(4096);

    for (const char* path : {"/big", "/big-chunked"}) {
        HttpResponse r = fetch(get(path));
        EXPECT_FALSE(r.succeeded) << path;
        EXPECT_EQ(r.error, "body too large") << path;
        EXPECT_TRUE(r.body.empty()) << path;
    }
    HttpResponse r = fetch(get("/fits"));  // exactly at the cap
    EXPECT_TRUE(r.succeeded) << r.error;
    EXPECT_EQ(r.body.size(), 4096u);
}

TEST_F(ServicesHttp, SeveralTransfersRunAtOnce) {
    server.route("/held", [this](auto&, auto& send) {
        server.waitReleased();
        send(LocalServer::reply(200, "late"));
    });
    server.route("/quick", [](auto&, auto& send) { send(LocalServer::reply(200, "quick")); });
    std::vector<std::string> order;
    // The held requests go first on purpose: a client that ran one transfer at a time would never
    // reach /quick, and the wait below would fail.
    for (const char* path : {"/held", "/held", "/quick"}) {
        HttpRequest req = get(path);
        req.onComplete = [&](const HttpResponse& r) { order.push_back(r.bodyText()); };
        HttpClient::instance().send(req);
    }
    // The queue has not run since the sends, so even a reply that is already back is still
    // counted.
    EXPECT_EQ(HttpClient::instance().inFlight(), 3u);
    // The quick one finishes while both held ones are still open.
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 1; }));
    EXPECT_EQ(order[0], "quick");
    EXPECT_EQ(HttpClient::instance().inFlight(), 2u);
    server.release();
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 3; }));
    // Both held replies carry the same text, so the order in which those two finish does not
    // matter.
    EXPECT_EQ(order, (std::vector<std::string>{"quick", "late", "late"}));
}

TEST_F(ServicesHttp, AReplyOnItsWayCountsUntilItsCompletionHasRun) {
    // What lets a caller wait for every reply with one number: a transfer the
    // worker has finished stays counted while its completion waits in the queue.
    server.route("/ok", [](auto&, auto& send) { send(LocalServer::reply(200, "fine")); });
    int ran = 0;
    HttpRequest req = get("/ok");
    req.onComplete = [&](const HttpResponse&) { ++ran; };
    // Waits for the worker to queue the completion without running it, which leaves the test at
    // the point between finished and told.
    auto handedOver = [] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (eng::TaskQueue::instance().pending() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return eng::TaskQueue::instance().pending() == 1;
    };

    // req is passed as a copy here, so the same request and callback can be sent again below.
    HttpClient::instance().send(req);
    ASSERT_TRUE(handedOver());
    EXPECT_EQ(HttpClient::instance().inFlight(), 1u);
    eng::TaskQueue::instance().runAll();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(HttpClient::instance().inFlight(), 0u);

    // A completion dropped with the queue (the engine's reset) is not waited for.
    HttpClient::instance().send(req);
    ASSERT_TRUE(handedOver());
    EXPECT_EQ(HttpClient::instance().inFlight(), 1u);
    eng::TaskQueue::instance().clear();
    EXPECT_EQ(HttpClient::instance().inFlight(), 0u);
    // Still 1, since clearing drops the callback without calling it.
    EXPECT_EQ(ran, 1);

    // A request refused up front counts the same way until its failure is told.
    req.url = "ftp://127.0.0.1/ok";
    HttpClient::instance().send(req);
    EXPECT_EQ(HttpClient::instance().inFlight(), 1u);
    eng::TaskQueue::instance().runAll();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(HttpClient::instance().inFlight(), 0u);
}
