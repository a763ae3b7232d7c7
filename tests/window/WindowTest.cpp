// The game in a real window: the player program draws it through the SDL
// backend on an X server of the test's own (Xvfb), the robot plays a game
// and the screenshots of the hub, a game in play and the result are read
// back; then a person's click, sent to the X server with xdotool, lands on a
// button the layout put there and the screen changes.
#include <gtest/gtest.h>

#ifdef BINGO_HAVE_SDL

#include <SDL_image.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A child process with its standard output on a pipe.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, bool readOutput) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> envStrings = extraEnv;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool overridden = false;
            for (const std::string& x : extraEnv) overridden = overridden || entry.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
            if (!overridden) envStrings.push_back(entry);
        }
        std::vector<char*> env;
        for (std::string& e : envStrings) env.push_back(const_cast<char*>(e.c_str()));
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int fds[2] = {-1, -1};
        if (readOutput && pipe(fds) == 0) {
            posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
        }
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (fds[1] >= 0) close(fds[1]);
        if (fds[0] >= 0) out_ = fdopen(fds[0], "r");
    }
    ~Child() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGTERM);
            Wait();
        }
        if (out_) std::fclose(out_);
    }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The next line of its output; false at its end.
    bool Line(std::string& line) {
        line.clear();
        if (!out_) return false;
        char buf[4096];
        if (!std::fgets(buf, sizeof buf, out_)) return false;
        line = buf;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        output_ += line + "\n";
        return true;
    }
    // Reads until a line contains `text`; false when the output ends first.
    bool Until(const std::string& text) {
        std::string line;
        while (Line(line))
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    int Wait() {
        std::string rest;
        while (Line(rest)) {
        }
        int status = 0;
        if (pid_ > 0 && !waited_ && waitpid(pid_, &status, 0) == pid_) {
            waited_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return status_;
    }
    const std::string& output() const { return output_; }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    bool waited_ = false;
    int status_ = -1;
    std::string output_;
};

// An X server of the test's own: Xvfb picks a free display and names it on a
// pipe once it accepts clients (-displayfd), so nothing waits on a clock.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> argv{"Xvfb", "-displayfd", fd, "-screen", "0", "640x800x24", "-nolisten", "tcp"};
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        char buf[32] = {};
        std::size_t got = 0;
        ssize_t n;
        while (got < sizeof buf - 1 && (n = read(fds[0], buf + got, sizeof buf - 1 - got)) > 0) {
            got += std::size_t(n);
            if (std::memchr(buf, '\n', got)) break;
        }
        close(fds[0]);
        if (got > 0 && pid_ > 0) display_ = ":" + std::string(buf, std::strcspn(buf, "\n"));
    }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status;
            waitpid(pid_, &status, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct Button {
    std::string path;
    int x = 0, y = 0, w = 0, h = 0;
    bool reachable = false;
};

// What the player wrote beside a screenshot.
struct Sidecar {
    std::string screen;
    int width = 0, height = 0;
    std::vector<Button> buttons;   // top-most first
    bool Read(const std::string& file) {
        std::ifstream in(file + ".txt");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "screen") words >> screen;
            else if (kind == "window") words >> width >> height;
            else if (kind == "button") {
                Button b;
                int reach = 0;
                words >> b.path >> b.x >> b.y >> b.w >> b.h >> reach;
                b.reachable = reach != 0;
                buttons.push_back(b);
            }
        }
        return !screen.empty() && width > 0;
    }
    // The top-most button wholly in the window that a click would reach.
    const Button* Clickable(const std::string& prefer = "") const {
        const Button* first = nullptr;
        for (const Button& b : buttons) {
            if (!b.reachable || b.w < 8 || b.h < 8 || b.x < 0 || b.y < 0 || b.x + b.w > width || b.y + b.h > height)
                continue;
            if (!prefer.empty() && b.path.find(prefer) != std::string::npos) return &b;
            if (!first) first = &b;
        }
        return first;
    }
};

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;   // 0xRRGGBB
    bool Load(const std::string& file) {
        SDL_Surface* loaded = IMG_Load(file.c_str());
        if (!loaded) return false;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return false;
        width = rgba->w;
        height = rgba->h;
        pixels.resize(std::size_t(width) * height);
        for (int y = 0; y < height; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < width; ++x)
                pixels[std::size_t(y) * width + x] = (row[4 * x] << 16) | (row[4 * x + 1] << 8) | row[4 * x + 2];
        }
        SDL_FreeSurface(rgba);
        return true;
    }
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    // The colour most of the picture has: its background.
    std::uint32_t Background() const {
        std::map<std::uint32_t, int> count;
        for (std::uint32_t p : pixels) ++count[p];
        std::uint32_t best = 0;
        int most = -1;
        for (const auto& c : count)
            if (c.second > most) best = c.first, most = c.second;
        return best;
    }
    // The colour most of a ring 3 to 10 pixels around a rectangle has: what
    // the rectangle lies on.
    std::uint32_t Around(const Button& r) const {
        std::map<std::uint32_t, int> count;
        for (int y = r.y - 10; y < r.y + r.h + 10; ++y)
            for (int x = r.x - 10; x < r.x + r.w + 10; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                if (x >= r.x - 3 && x < r.x + r.w + 3 && y >= r.y - 3 && y < r.y + r.h + 3) continue;
                ++count[At(x, y)];
            }
        std::uint32_t best = 0;
        int most = -1;
        for (const auto& c : count)
            if (c.second > most) best = c.first, most = c.second;
        return best;
    }
    std::size_t Colours() const {
        std::map<std::uint32_t, int> count;
        for (std::uint32_t p : pixels) ++count[p];
        return count.size();
    }
    // Share of the pixels of a rectangle that differ from `colour` / from another picture.
    double ShareNot(const Button& r, std::uint32_t colour) const {
        long differ = 0, all = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x, ++all) differ += At(x, y) != colour;
        return all ? double(differ) / double(all) : 0;
    }
    double ShareChanged(const Image& other, const Button& r) const {
        long differ = 0, all = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x, ++all) differ += At(x, y) != other.At(x, y);
        return all ? double(differ) / double(all) : 0;
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bingo-window-" + std::to_string(getpid()));
        fs::create_directories(dir);
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start (is the xvfb package installed?)";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::vector<std::string> Env() const {
        // Under the leak checker, what system libraries hold until the end is theirs.
        const char* lsan = std::getenv("LSAN_OPTIONS");
        std::string options = std::string(lsan ? lsan : "") + (lsan && *lsan ? ":" : "") +
                              "suppressions=" WINDOW_LSAN_SUPPRESSIONS;
        return {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
                "SDL_AUDIODRIVER=dummy", "LSAN_OPTIONS=" + options};
    }
    std::string Shot(const std::string& name) const { return (dir / (name + ".png")).string(); }

    XServer x;
    fs::path dir;
};

// A picture with something on it: many colours, not one flat fill.
void ExpectDrawn(const Image& image, const std::string& what) {
    EXPECT_GT(image.Colours(), 8u) << what << " is blank";
    Button whole{"", 0, 0, image.width, image.height, true};
    EXPECT_GT(image.ShareNot(whole, image.Background()), 0.05) << what << " is one flat colour";
}

TEST_F(WindowTest, TheRobotsGameShowsTheHubAGameInPlayAndTheResult) {
    Child player({BINGO_PLAYER, "--window", "--robot", "--seed", "11", "--cards", "4", "--auto", "1", "--size",
                  "360x640", "--screenshot", Shot("hub"), "--at", "hub+0.5", "--screenshot", Shot("game"), "--at",
                  "game+25", "--screenshot", Shot("result"), "--at", "result+1"},
                 Env(), true);
    ASSERT_TRUE(player.started());
    const int status = player.Wait();
    ASSERT_EQ(status, 0) << player.output();

    for (const char* name : {"hub", "game", "result"}) {
        SCOPED_TRACE(name);
        Sidecar side;
        ASSERT_TRUE(side.Read(Shot(name))) << player.output();
        EXPECT_EQ(side.screen, name);
        Image image;
        ASSERT_TRUE(image.Load(Shot(name))) << IMG_GetError();
        EXPECT_EQ(image.width, 360);
        EXPECT_EQ(image.height, 640);
        ExpectDrawn(image, name);
        // Where the layout puts a button, the picture is not what the button lies on.
        const Button* button = side.Clickable();
        ASSERT_NE(button, nullptr) << "no button on the " << name;
        EXPECT_GT(image.ShareNot(*button, image.Around(*button)), 0.3) << button->path;
    }
}

TEST_F(WindowTest, AClickOnTheXServerAtAButtonChangesTheScreen) {
    // A person's run (no robot): two frames of the hub half a second apart,
    // then whatever the click did, a second after it.
    Child player({BINGO_PLAYER, "--window", "--seed", "3", "--size", "360x640", "--screenshot", Shot("before"), "--at",
                  "hub+2", "--screenshot", Shot("still"), "--at", "hub+2.5", "--screenshot", Shot("after"), "--at",
                  "click+1"},
                 Env(), true);
    ASSERT_TRUE(player.started());
    std::string window;
    for (std::string line; window.empty() && player.Line(line);)
        if (line.rfind("window: X11 id ", 0) == 0) window = line.substr(15);
    ASSERT_FALSE(window.empty()) << "no X11 window\n" << player.output();
    ASSERT_TRUE(player.Until("screenshot " + Shot("still"))) << player.output();

    Sidecar before;
    ASSERT_TRUE(before.Read(Shot("still")));
    const Button* button = before.Clickable();
    ASSERT_NE(button, nullptr) << "no button to click on the hub";
    const Button target = *button;

    // A click at the button's centre, through the X server.
    Child click({"xdotool", "mousemove", "--window", window, std::to_string(target.x + target.w / 2),
                 std::to_string(target.y + target.h / 2), "click", "1"},
                Env(), false);
    ASSERT_TRUE(click.started()) << "xdotool is not installed";
    EXPECT_EQ(click.Wait(), 0);

    ASSERT_EQ(player.Wait(), 0) << player.output();
    Image a, b, c;
    ASSERT_TRUE(a.Load(Shot("before")));
    ASSERT_TRUE(b.Load(Shot("still")));
    ASSERT_TRUE(c.Load(Shot("after")));
    ExpectDrawn(b, "the hub");
    // Left alone for half a second the screen hardly changes (its animations);
    // a second after the click much more of it has.
    const Button whole{"", 0, 0, b.width, b.height, true};
    const double idle = a.ShareChanged(b, whole), clicked = b.ShareChanged(c, whole);
    EXPECT_GT(clicked, 0.2) << target.path << " did not change the screen";
    EXPECT_GT(clicked, 3 * idle) << "idle change " << idle << ", after the click on " << target.path << " " << clicked;
    Sidecar after;
    ASSERT_TRUE(after.Read(Shot("after")));
    bool same = after.buttons.size() == before.buttons.size();
    for (std::size_t i = 0; same && i < after.buttons.size(); ++i) same = after.buttons[i].path == before.buttons[i].path;
    EXPECT_FALSE(same) << "the buttons on the screen are the same as before the click on " << target.path;
}

}  // namespace

#else

TEST(WindowTest, NeedsTheSdlBuild) { GTEST_SKIP() << "built without SDL2: no window backend"; }

#endif
