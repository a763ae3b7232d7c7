#pragma once
// What the promotion tests share: a small HTTP server on 127.0.0.1 that plays
// the maker's feed, notice and picture servers, pictures as bytes, a screen
// to lay popups on, and a bounded wait for real HTTP replies.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Scene.h"
#include "engine/TaskQueue.h"
#include "support/GameHarness.h"

namespace promo_test {

inline std::uint32_t crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void putBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

// The bytes of a PNG whose header says width x height (the engine reads
// picture headers only), followed by `tail` so that pictures can differ.
inline std::string png(int width, int height, const std::string& tail = "") {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr = "IHDR";
    putBigEndian(ihdr, static_cast<std::uint32_t>(width));
    putBigEndian(ihdr, static_cast<std::uint32_t>(height));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    putBigEndian(out, 13);
    out += ihdr;
    putBigEndian(out, crc32(ihdr));
    std::string iend = "IEND";
    putBigEndian(out, 0);
    out += iend;
    putBigEndian(out, crc32(iend));
    return out + tail;
}

// An HTTP/1.1 server on a free loopback port. Each route answers a path
// (with or without its query) with a status and a body; a held route never
// answers; anything else is a 404. Every request is logged.
class LocalServer {
public:
    struct Request {
        std::string method;
        std::string target;  // path and query as sent
    };

    LocalServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 64);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
        for (int c : held_) ::close(c);
    }

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return address() + path; }

    void route(const std::string& path, const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = {status, body, false};
    }
    void hold(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = {0, "", true};
    }
    std::vector<Request> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }
    int countOf(const std::string& path) const {
        int n = 0;
        for (const Request& r : requests())
            if (r.target == path || r.target.compare(0, path.size() + 1, path + "?") == 0) ++n;
        return n;
    }

private:
    struct Route {
        int status;
        std::string body;
        bool held;
    };

    void serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string head;
            char buf[4096];
            while (head.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<std::size_t>(n));
            }
            const std::size_t sp1 = head.find(' ');
            const std::size_t sp2 = head.find(' ', sp1 + 1);
            Request request;
            if (sp1 != std::string::npos && sp2 != std::string::npos) {
                request.method = head.substr(0, sp1);
                request.target = head.substr(sp1 + 1, sp2 - sp1 - 1);
            }
            Route route{404, "not here", false};
            {
                std::lock_guard<std::mutex> lock(mutex_);
                log_.push_back(request);
                auto it = routes_.find(request.target);
                if (it == routes_.end()) it = routes_.find(request.target.substr(0, request.target.find('?')));
                if (it != routes_.end()) route = it->second;
            }
            if (route.held) {
                held_.push_back(c);
                continue;
            }
            std::string reply = "HTTP/1.1 " + std::to_string(route.status) + " X\r\nContent-Length: " +
                                std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n" + route.body;
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::vector<Request> log_;
    std::vector<int> held_;
    std::thread thread_;
};

// Runs frames until every HTTP transfer has finished and its reply has been
// handed to the game (replies may send further requests). Real time passes
// between frames; bounded.
inline bool settle(bingo_test::GameHarness& game) {
    for (int i = 0; i < 1000; ++i) {
        if (eng::HttpClient::instance().inFlight() == 0 && eng::TaskQueue::instance().pending() == 0) {
            game.step();
            if (eng::HttpClient::instance().inFlight() == 0 && eng::TaskQueue::instance().pending() == 0)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        game.step();
    }
    return false;
}

// A plain running screen with a layer "host" to lay popups on.
inline eng::Layer* runHostScreen(bingo_test::GameHarness& game) {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* host = eng::Layer::create();
    scene->addChild(host, 0, "host");
    eng::Engine::instance().runWithScene(scene);
    game.step();
    return host;
}

}  // namespace promo_test
