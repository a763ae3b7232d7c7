/*
 * Supplies the popups with shared building blocks and decides which of them answers the back key.
 * The builders make pictures, buttons, veils and whole question panels, placed by fractions of the
 * parent's size. Back-key ownership lives in a row of flags in hDatahandler, which popups take
 * when they open and claim when a press arrives. Under a BackKeyRoad node the listener's position
 * decides instead, and its verdict is passed to the claim through a variable that holds only
 * during the call.
 */
#include "game_popups/PopupKit.h"

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace popupkit {

// A missing file is logged and replaced by a blank of the fallback size, so layouts worked out
// from the picture's size still hold.
eng::Sprite* Picture(const std::string& file, const eng::Size& fallback, const eng::Color3B& standIn) {
    if (eng::Sprite* sprite = eng::Sprite::create(file)) return sprite;
    eng::log("popup: picture %s missing, blank stand-in used", file.c_str());
    return eng::Sprite::createStandIn(file, fallback, standIn);
}

eng::MenuItemSprite* Button(const std::string& file, int id, const std::string& name,
                            const eng::Size& fallback, eng::MenuCallback callback) {
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(Picture(file, fallback), std::move(callback));
    item->setUserData(id);
    item->setName(name);
    return item;
}

// The blocker has no callback: it is there to catch touches meant for what lies behind. The menu
// is returned unattached, and the caller adds it.
eng::Menu* Veil(const eng::Size& size, const eng::Vec2& centre, unsigned char opacity,
                const std::string& wallName, const std::string& menuName) {
    eng::ColorLayer* wall = eng::ColorLayer::create(eng::Color4B(0, 0, 0, opacity), size.width, size.height);
    wall->setName(wallName);
    eng::MenuItemSprite* blocker = eng::MenuItemSprite::create(wall, nullptr);
    blocker->setPosition(centre);
    eng::Menu* menu = eng::Menu::create({blocker});
    menu->setName(menuName);
    return menu;
}

eng::Size WinSize() { return eng::Engine::instance().getWinSize(); }

// Turns fractions into a point inside the parent: (0.5, 0.5) in a 640 x 560 panel gives (320,
// 280).
eng::Vec2 At(const eng::Node* parent, float fx, float fy) {
    const eng::Size& s = parent->getContentSize();
    return eng::Vec2(fx * s.width, fy * s.height);
}

eng::Sprite* AddPanel(eng::Node* layer, float y) {
    eng::Sprite* panel = Picture("common/popup.webp", eng::Size(640, 560));
    panel->setName("bg");
    panel->setPosition(0.5f * WinSize().width, y);
    layer->addChild(panel);
    return panel;
}

eng::Sprite* AddTitleBar(eng::Node* panel, const std::string& titleFile, float fy, const eng::Size& barFallback,
                         int z) {
    eng::Sprite* bar = Picture("common/popup_title.webp", barFallback);
    bar->setPosition(At(panel, 0.5f, fy));
    panel->addChild(bar, z);
    eng::Sprite* title = Picture(titleFile, eng::Size(300, 60));
    title->setPosition(At(bar, 0.5f, 0.5f));
    bar->addChild(title);
    return bar;
}

eng::Sprite* AddQuestion(eng::Node* layer, const Question& question, eng::MenuCallback onPress) {
    const eng::Size win = WinSize();
    layer->addChild(Veil(win, eng::Vec2(0.5f * win.width, 0.5f * win.height), 190, question.wallName,
                         question.menuName));

    eng::Sprite* panel = AddPanel(layer, question.panelY);
    const eng::Size ps = panel->getContentSize();

    eng::Label* text = eng::Label::createWithSystemFont(question.text, "Helvetica", 30);
    text->setName("text");
    text->setColor(eng::Color3B::WHITE);
    text->setHorizontalAlignment(question.align);
    text->setPosition(0.5f * ps.width, 0.55f * ps.height);
    panel->addChild(text);

    eng::Menu* menu = eng::Menu::create();
    menu->setName("menu");
    for (const QuestionButton& b : question.buttons) {
        // Each button gets its own copy of onPress; moving it would leave the later buttons
        // without a handler.
        eng::MenuItemSprite* item = Button(b.file, b.id, b.name, question.buttonFallback, onPress);
        item->setPosition(b.fx * ps.width, b.fy * ps.height);
        menu->addChild(item);
    }
    panel->addChild(menu);
    return panel;
}

// Clears the flags from own down to 0, then sets own again. With own = 3, flags 0 to 2 end up off
// and 3 on, while those above 3 keep their state.
void TakeBackKey(int own) {
    hDatahandler* data = hDatahandler::GetData();
    for (int i = own; i >= 0; --i) data->SetScenePriority(i, false);
    data->SetScenePriority(own, true);
}

// The counterpart of TakeBackKey(): switches on every flag from own down to 0, so the screens
// below can answer again.
void ReleaseBackKey(int own) {
    hDatahandler* data = hDatahandler::GetData();
    for (int i = own; i >= 0; --i) data->SetScenePriority(i, true);
}

bool HasBackKey(int own) {
    if (own < 0 || own >= kPrioritySceneCount) return false;
    return hDatahandler::GetData()->GetPriority()[own];
}

namespace {

// What the press being answered says under a road: none outside one.
enum class Verdict { None, Answer, Pass };
// Shared by all listeners and set only while one of them runs its handler, so ClaimBackKey() needs
// no extra argument.
Verdict s_verdict = Verdict::None;

// The search starts at the node itself and stops at the nearest road above it; null means the
// flags decide.
const eng::Node* RoadOver(const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent())
        if (dynamic_cast<const BackKeyRoad*>(n)) return n;
    return nullptr;
}

}  // namespace

// True means the caller answers this press and now holds the key. A verdict of Answer wins even if
// the flag is off, and Pass refuses even if it is on. Without a verdict the flag decides. A
// refusal switches the flag on, so the next press can be answered unless another screen clears it
// first.
bool ClaimBackKey(int own) {
    if (s_verdict == Verdict::Answer) {
        TakeBackKey(own);
        return true;
    }
    if (s_verdict == Verdict::Pass) {
        if (own >= 0 && own < kPrioritySceneCount) hDatahandler::GetData()->SetScenePriority(own, true);
        return false;
    }
    if (!HasBackKey(own)) {
        hDatahandler::GetData()->SetScenePriority(own, true);
        return false;
    }
    TakeBackKey(own);
    return true;
}

void ListenBackKey(eng::Node* node, std::function<void()> onBack) {
    eng::KeyListener* listener = eng::KeyListener::create();
    // The listener owns this function, so it outlives every call of it.
    listener->onKeyReleased = [listener, fn = std::move(onBack)](eng::KeyCode key) {
        if (key != eng::KeyCode::Back) return;
        const eng::Node* self = listener->getNode();
        const eng::Node* road = RoadOver(self);
        if (!road) {
            fn();
            return;
        }
        // Puts the previous verdict back however the handler ends, so a nested call cannot change
        // the outer one and nothing carries over to the next press.
        struct Scope {
            Verdict outer;
            ~Scope() { s_verdict = outer; }
        } scope{s_verdict};
        s_verdict = eng::Engine::instance().input().isKeyTopMostUnder(self, road) ? Verdict::Answer : Verdict::Pass;
        fn();
    };
    node->addKeyListener(listener);
}

void HideAdverts() {
    hNetworkMessage* bridge = hNetworkMessage::GetData();
    bridge->JniMessage(JNI_HIDE_POPUP_AD, 0);
    bridge->JniMessage(JNI_HIDE_BANNER, 0);
}

void Click() { hSound::getInstance()->Sound_Effect(kClickSound); }

// The caller keeps lastFrame between presses and starts it at a value no real frame has, such as
// ~0UL. In frame 120 the first call stores 120 and returns true, a second returns false, and frame
// 121 is accepted again.
bool FirstPressThisFrame(unsigned long& lastFrame) {
    const unsigned long frame = eng::Engine::instance().getTotalFrames();
    if (frame == lastFrame) return false;
    lastFrame = frame;
    return true;
}

}  // namespace popupkit
