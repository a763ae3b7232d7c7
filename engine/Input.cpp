#include "engine/Input.h"

#include "engine/Engine.h"
#include "engine/Node.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace eng {

TouchListener* TouchListener::create() { return makeRef<TouchListener>(); }
KeyListener* KeyListener::create() { return makeRef<KeyListener>(); }

Input::Input() = default;
Input::~Input() { clear(); }

void Input::add(TouchListener* l, Node* node) {
    if (!l || !node) return;
    if (l->node_) remove(l);
    l->node_ = node;
    node->hadListeners_ = true;
    touch_.emplace_back(l);
}

void Input::add(KeyListener* l, Node* node) {
    if (!l || !node) return;
    if (l->node_) remove(l);
    l->node_ = node;
    node->hadListeners_ = true;
    keys_.emplace_back(l);
}

void Input::remove(Ref* listener) {
    if (!listener) return;
    for (auto it = touch_.begin(); it != touch_.end(); ++it)
        if (it->get() == listener) {
            RefPtr<TouchListener> keep = *it;
            keep->node_ = nullptr;
            touch_.erase(it);
            return;
        }
    for (auto it = keys_.begin(); it != keys_.end(); ++it)
        if (it->get() == listener) {
            RefPtr<KeyListener> keep = *it;
            keep->node_ = nullptr;
            keys_.erase(it);
            return;
        }
}

void Input::removeAllFor(Node* node) {
    if (!node) return;
    std::vector<RefPtr<Ref>> dropped;  // released after the lists are consistent
    for (auto it = touch_.begin(); it != touch_.end();) {
        if ((*it)->node_ == node) {
            (*it)->node_ = nullptr;
            dropped.emplace_back(it->get());
            it = touch_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = keys_.begin(); it != keys_.end();) {
        if ((*it)->node_ == node) {
            (*it)->node_ = nullptr;
            dropped.emplace_back(it->get());
            it = keys_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t Input::touchListenerCount() const { return touch_.size(); }
std::size_t Input::keyListenerCount() const { return keys_.size(); }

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
template <class L>
std::vector<std::pair<const Node*, L*>> listenersByNode(const std::vector<RefPtr<L>>& listeners) {
    std::vector<std::pair<const Node*, L*>> out;
    out.reserve(listeners.size());
    for (auto& l : listeners) out.emplace_back(l->getNode(), l.get());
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
        if (scene && !touch_.empty()) {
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
    if (!scene || keys_.empty()) return;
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
    for (auto& l : touch_) l->node_ = nullptr;
    for (auto& l : keys_) l->node_ = nullptr;
    touch_.clear();
    keys_.clear();
    queue_.clear();
    claims_.clear();
}

}  // namespace eng
