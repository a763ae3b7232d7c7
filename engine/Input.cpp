#include "engine/Input.h"

#include "engine/Engine.h"
#include "engine/Node.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>

namespace eng {

TouchListener* TouchListener::create() { return makeRef<TouchListener>(); }
KeyListener* KeyListener::create() { return makeRef<KeyListener>(); }

Input::Input() = default;
Input::~Input() { clear(); }

template <class L>
void Input::Listeners<L>::add(L* l) {
    slots.emplace_back(l);
    ++live;
}

template <class L>
L* Input::Listeners<L>::take(std::size_t i) {
    L* l = slots[i].take();
    --live;
    while (first < slots.size() && !slots[first]) ++first;
    return l;
}

template <class L>
void Input::Listeners<L>::squeeze() {
    if (live == 0) {
        slots.clear();
        first = 0;
        return;
    }
    if (slots.size() - live <= live) return;
    std::size_t kept = 0;
    for (std::size_t i = first; i < slots.size(); ++i)
        if (slots[i]) slots[kept++] = std::move(slots[i]);
    slots.resize(kept);
    first = 0;
}

template <class L>
void Input::Listeners<L>::clear() {
    slots.clear();
    live = 0;
    first = 0;
}

void Input::add(TouchListener* l, Node* node) {
    if (!l || !node) return;
    if (l->node_) remove(l);
    l->node_ = node;
    ++node->listenerCount_;
    touch_.add(l);
}

void Input::add(KeyListener* l, Node* node) {
    if (!l || !node) return;
    if (l->node_) remove(l);
    l->node_ = node;
    ++node->listenerCount_;
    keys_.add(l);
}

// Releases the references removals put on dropped_ above `base`, in the order
// they were taken, once the lists are consistent: a listener's last release
// may run code that binds or removes listeners (and so works above them).
void Input::releaseDropped(std::size_t base) {
    const std::size_t end = dropped_.size();
    for (std::size_t i = base; i < end; ++i) {
        Ref* r = dropped_[i];
        dropped_[i] = nullptr;
        r->release();
    }
    dropped_.resize(base);
}

void Input::remove(Ref* listener) {
    if (!listener) return;
    const std::size_t base = dropped_.size();
    auto takeFrom = [&](auto& list) {
        for (std::size_t i = list.first; i < list.slots.size(); ++i)
            if (list.slots[i].get() == listener) {
                auto* l = list.take(i);
                --l->node_->listenerCount_;
                l->node_ = nullptr;
                dropped_.push_back(l);
                list.squeeze();
                return true;
            }
        return false;
    };
    if (!takeFrom(touch_)) takeFrom(keys_);
    releaseDropped(base);
}

void Input::removeAllFor(Node* node) {
    if (!node || node->listenerCount_ == 0) return;
    const std::size_t base = dropped_.size();
    std::uint32_t left = node->listenerCount_;
    auto takeFrom = [&](auto& list) {
        for (std::size_t i = list.first; i < list.slots.size() && left != 0; ++i)
            if (list.slots[i] && list.slots[i]->node_ == node) {
                auto* l = list.take(i);
                l->node_ = nullptr;
                dropped_.push_back(l);
                --left;
            }
        list.squeeze();
    };
    takeFrom(touch_);
    if (left != 0) takeFrom(keys_);
    node->listenerCount_ = 0;
    releaseDropped(base);
}

std::size_t Input::touchListenerCount() const { return touch_.live; }
std::size_t Input::keyListenerCount() const { return keys_.live; }

void Input::touchBegan(int id, const Vec2& p) { queue_.push_back({Event::TouchEvt, Began, id, p, KeyCode::Other}); }
void Input::touchMoved(int id, const Vec2& p) { queue_.push_back({Event::TouchEvt, Moved, id, p, KeyCode::Other}); }
void Input::touchEnded(int id, const Vec2& p) { queue_.push_back({Event::TouchEvt, Ended, id, p, KeyCode::Other}); }
void Input::touchCancelled(int id) { queue_.push_back({Event::TouchEvt, Cancelled, id, Vec2(), KeyCode::Other}); }

namespace {
Vec2 toDesign(float x, float y) {
    View* v = Engine::instance().getView();
    if (v) return v->screenToDesign(x, y);
    Size s = Engine::instance().getVisibleSize();
    return Vec2(x, s.height - y);
}
}  // namespace

void Input::screenTouchBegan(int id, float x, float y) { touchBegan(id, toDesign(x, y)); }
void Input::screenTouchMoved(int id, float x, float y) { touchMoved(id, toDesign(x, y)); }
void Input::screenTouchEnded(int id, float x, float y) { touchEnded(id, toDesign(x, y)); }
void Input::keyPressed(KeyCode key) { queue_.push_back({Event::KeyEvt, 0, 0, Vec2(), key}); }
void Input::keyReleased(KeyCode key) { queue_.push_back({Event::KeyEvt, 1, 0, Vec2(), key}); }

void Input::deliver(Node* runningScene) {
    std::size_t n = queue_.size();
    while (n-- > 0 && !queue_.empty()) {
        Event e = queue_.front();
        queue_.pop_front();
        if (e.kind == Event::TouchEvt) dispatchTouch(e.phase, e.id, e.point, runningScene);
        else dispatchKey(e.phase == 0, e.key, runningScene);
    }
}

namespace {

// The listeners paired with their nodes, sorted by node and, for one node, in
// the order they were added: one allocation per dispatch instead of a hash map
// of vectors, looked up for every node of the walk.
template <class List>
auto listenersByNode(const List& listeners) {
    using L = typename std::remove_reference<decltype(*listeners.slots[0])>::type;
    std::vector<std::pair<const Node*, L*>> out;
    out.reserve(listeners.live);
    listeners.forEach([&](L* l) { out.emplace_back(l->getNode(), l); });
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return std::less<const Node*>()(a.first, b.first);
    });
    return out;
}

template <class Pairs>
auto listenersOf(const Pairs& pairs, const Node* node) {
    return std::equal_range(pairs.begin(), pairs.end(), typename Pairs::value_type(node, nullptr),
                            [](const auto& a, const auto& b) { return std::less<const Node*>()(a.first, b.first); });
}

}  // namespace

std::vector<Node*> Input::drawOrder(Node* root, bool visibleOnly) const {
    std::vector<Node*> out;
    if (!root) return out;
    struct Walk {
        std::vector<Node*>& out;
        bool visibleOnly;
        void operator()(Node* n) {
            if (visibleOnly && !n->isVisible()) return;
            const auto& kids = n->getChildren();
            std::size_t i = 0;
            for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) (*this)(kids[i]);
            out.push_back(n);
            for (; i < kids.size(); ++i) (*this)(kids[i]);
        }
    };
    Walk{out, visibleOnly}(root);
    return out;
}

Input::Claim* Input::findClaim(int id) {
    for (Claim& c : claims_)
        if (c.id == id) return &c;
    return nullptr;
}

void Input::dispatchTouch(int phase, int id, const Vec2& p, Node* scene) {
    if (phase == Began) {
        if (findClaim(id)) dispatchTouch(Cancelled, id, p, scene);  // a lost end: close it first
        Touch touch;
        touch.id = id;
        touch.location = touch.startLocation = touch.previousLocation = p;

        // Candidates, top-most first, fixed before any handler runs.
        std::vector<RefPtr<TouchListener>> order;
        if (scene && touch_.live != 0) {
            const auto byNode = listenersByNode(touch_);
            std::vector<Node*> nodes = drawOrder(scene, true);
            for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
                for (auto f = listenersOf(byNode, *it); f.first != f.second; ++f.first) order.emplace_back(f.first->second);
        }
        Claim claim{id, touch, {}};
        for (auto& l : order) {
            Node* node = l->node_;
            if (!node || !node->isRunning() || !node->isVisibleInTree() || !l->onTouchBegan) continue;
            auto began = l->onTouchBegan;  // the handler may replace itself
            if (began(touch)) {
                claim.owners.push_back(l);
                if (l->swallow_) break;
            }
        }
        if (!claim.owners.empty()) claims_.push_back(std::move(claim));
        return;
    }

    Claim* c = findClaim(id);
    if (!c) return;
    c->touch.previousLocation = c->touch.location;
    if (phase != Cancelled) c->touch.location = p;
    Touch touch = c->touch;
    std::vector<RefPtr<TouchListener>> owners = c->owners;
    if (phase == Ended || phase == Cancelled) {
        claims_.erase(claims_.begin() + (c - claims_.data()));
    }
    for (auto& l : owners) {
        if (!l->node_) continue;  // removed meanwhile
        std::function<void(const Touch&)> fn =
            phase == Moved ? l->onTouchMoved : phase == Ended ? l->onTouchEnded : l->onTouchCancelled;
        if (fn) fn(touch);
    }
}

void Input::dispatchKey(bool pressed, KeyCode key, Node* scene) {
    if (!scene || keys_.live == 0) return;
    const auto byNode = listenersByNode(keys_);
    std::vector<RefPtr<KeyListener>> order;
    std::vector<Node*> nodes = drawOrder(scene, false);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        for (auto f = listenersOf(byNode, *it); f.first != f.second; ++f.first) order.emplace_back(f.first->second);
    std::vector<KeyTarget> targets;
    targets.reserve(order.size());
    for (auto& l : order) {
        if (!l->node_ || !l->node_->isRunning()) continue;
        KeyTarget t{l->node_, {}};
        for (const Node* n = l->node_; n; n = n->getParent()) t.chain.push_back(n);
        targets.push_back(std::move(t));
    }
    struct Scope {
        const std::vector<KeyTarget>*& slot;
        const std::vector<KeyTarget>* outer;
        ~Scope() { slot = outer; }
    } scope{keyTargets_, keyTargets_};
    keyTargets_ = &targets;
    for (auto& l : order) {
        if (!l->node_ || !l->node_->isRunning()) continue;  // removed during this dispatch
        auto fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(key);
    }
}

bool Input::isKeyTopMostUnder(const Node* node, const Node* root) const {
    if (!keyTargets_ || !node || !root) return false;
    for (const KeyTarget& t : *keyTargets_)
        if (std::find(t.chain.begin(), t.chain.end(), root) != t.chain.end()) return t.node == node;
    return false;
}

void Input::clear() {
    keyTargets_ = nullptr;
    auto unbind = [](auto* l) {
        if (l->node_) l->node_->listenerCount_ = 0;
        l->node_ = nullptr;
    };
    touch_.forEach(unbind);
    keys_.forEach(unbind);
    touch_.clear();
    keys_.clear();
    queue_.clear();
    claims_.clear();
}

}  // namespace eng
