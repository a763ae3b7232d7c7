/*
 * Binds touch and key listeners to nodes and hands queued input events to them. Each kind has its
 * own list in binding order and a table leading from a node to its chain of listeners, while the
 * node's listenerCount_ covers both kinds. Events go from queue_ through deliver() to
 * dispatchTouch() or dispatchKey(). For a touch-begin or a key, the tree and the list are combined
 * into a top-first calling order; later phases of a touch go straight to the owners stored in its
 * claim. Handlers may bind and remove listeners, so dispatch works on retained copies and a
 * removal releases its references last.
 */
#include "engine/Input.h"

#include "engine/Blocks.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ProbedTable.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace eng {

TouchListener* TouchListener::create() { return makeRef<TouchListener>(); }

// Uses the sized form of delete, so that blocks::give gets the size along with the pointer.
void* TouchListener::operator new(std::size_t size) { return blocks::take(size); }
void TouchListener::operator delete(void* p, std::size_t size) noexcept { blocks::give(p, size); }

KeyListener* KeyListener::create() { return makeRef<KeyListener>(); }

Input::Input() = default;
Input::~Input() { clear(); }

namespace {
// Start of the probe for a node. The result is cut by `mask`, so a table's length must be a power
// of two and `mask` that length minus one.
std::size_t slotOf(const Node* n, std::size_t mask) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(n) >> 4) * 0x9E3779B97F4A7C15ull) & mask;
}
}  // namespace

template <class L>
typename Input::Listeners<L>::Chain* Input::Listeners<L>::chainOf(const Node* node) {
    // Before the first add the table has no entries, and size() - 1 would wrap round. Past this
    // check the probe is sure to end, because add() keeps at least half of the entries free.
    if (chained == 0) return nullptr;
    const std::size_t mask = chains.size() - 1;
    for (std::size_t i = slotOf(node, mask);; i = (i + 1) & mask) {
        Chain& c = chains[i];
        if (c.node == node) return &c;
        if (!c.node) return nullptr;
    }
}

template <class L>
void Input::Listeners<L>::eraseChain(Chain* c) {
    const std::size_t mask = chains.size() - 1;
    // Merely blanking the entry would break linear probing: chainOf() stops at the first free
    // entry and would miss chains that had been placed beyond it. The two callbacks tell
    // eraseProbed which entries are free and where the probe for an entry starts.
    eraseProbed(
        chains, static_cast<std::size_t>(c - chains.data()), [](const Chain& e) { return !e.node; },
        [mask](const Chain& e) { return slotOf(e.node, mask); });
    --chained;
}

template <class L>
void Input::Listeners<L>::add(L* l, bool nodeHasNone) {
    l->slot_ = static_cast<std::uint32_t>(slots.size());
    l->nextOfNode_ = nullptr;
    slots.emplace_back(l);
    ++live;
    // The node's count covers touch and key listeners together, so nodeHasNone being false does
    // not prove a chain in this list. A node holding just a key listener gets here with its first
    // touch listener, finds no chain and goes on to make one below.
    if (Chain* c = nodeHasNone ? nullptr : chainOf(l->node_)) {
        c->tail->nextOfNode_ = l;
        c->tail = l;
        return;
    }
    // Keeps the table at most half full. With 16 entries the eighth chain still fits (2 * 8 = 16),
    // while the ninth (18 > 16) doubles it to 32. The old chains must be placed afresh, since the
    // new mask changes where their probes start.
    if (2 * (chained + 1) > chains.size()) {
        std::vector<Chain> old;
        old.swap(chains);
        chains.assign(old.empty() ? 16 : 2 * old.size(), Chain{nullptr, nullptr, nullptr});
        const std::size_t mask = chains.size() - 1;
        for (const Chain& o : old)
            if (o.node) {
                std::size_t i = slotOf(o.node, mask);
                while (chains[i].node) i = (i + 1) & mask;
                chains[i] = o;
            }
    }
    const std::size_t mask = chains.size() - 1;
    std::size_t i = slotOf(l->node_, mask);
    while (chains[i].node) i = (i + 1) & mask;
    chains[i] = Chain{l->node_, l, l};
    ++chained;
}

template <class L>
L* Input::Listeners<L>::take(std::size_t i) {
    // Takes the pointer out of the slot without releasing it, so the listener stays alive until
    // the caller lets go. Its node_ must still be set, because the chain is looked up by it.
    L* l = slots[i].take();
    --live;
    if (Chain* c = chainOf(l->node_)) {
        if (c->head == l) {
            c->head = l->nextOfNode_;
            if (!c->head) eraseChain(c);
        } else {
            // Chains are linked one way, so the predecessor is found by walking from the head. The
            // cost grows with this node's listeners, not with the whole list.
            L* before = c->head;
            while (before->nextOfNode_ != l) before = before->nextOfNode_;
            before->nextOfNode_ = l->nextOfNode_;
            if (c->tail == l) c->tail = before;
        }
    }
    l->nextOfNode_ = nullptr;
    while (first < slots.size() && !slots[first]) ++first;
    return l;
}

template <class L>
L* Input::Listeners<L>::takeChain(const Node* node) {
    Chain* c = chainOf(node);
    if (!c) return nullptr;
    L* head = c->head;
    eraseChain(c);
    std::uint32_t taken = 0;
    // The nextOfNode_ links and node_ are left as they are: the caller follows the links and must
    // reset both. It also takes over one reference per listener.
    for (L* l = head; l; l = l->nextOfNode_) {
        slots[l->slot_].take();
        ++taken;
    }
    live -= taken;
    while (first < slots.size() && !slots[first]) ++first;
    return head;
}

template <class L>
void Input::Listeners<L>::squeeze() {
    if (live == 0) {
        slots.clear();
        first = 0;
        return;
    }
    // Compacts when empty slots outnumber live ones. With 10 slots, 5 live ones leave the list
    // alone, while 4 live ones (6 empty) trigger it. Every moved listener needs its slot_
    // rewritten, as removal finds it by that index.
    if (slots.size() - live <= live) return;
    std::size_t kept = 0;
    for (std::size_t i = first; i < slots.size(); ++i)
        if (slots[i]) {
            slots[i]->slot_ = static_cast<std::uint32_t>(kept);
            slots[kept++] = std::move(slots[i]);
        }
    slots.resize(kept);
    first = 0;
}

template <class L>
void Input::Listeners<L>::clear() {
    slots.clear();
    live = 0;
    first = 0;
    // The table keeps its size for later bindings; just its entries are blanked.
    if (chained != 0) std::fill(chains.begin(), chains.end(), Chain{nullptr, nullptr, nullptr});
    chained = 0;
}

void Input::add(TouchListener* l, Node* node) {
    if (!l || !node) return;
    RefPtr<TouchListener> keep(l);   // moved from another node: the removal may drop the last reference
    // Binding again, even to the same node, takes the listener out first and appends it anew, so
    // it becomes the last of its node's listeners.
    if (l->node_) removeFrom(touch_, l);
    l->node_ = node;
    // The test uses the count from before the increment, so nodeHasNone is true just for the
    // node's first listener of either kind.
    const bool nodeHasNone = node->listenerCount_++ == 0;   // most nodes hold one listener
    touch_.add(l, nodeHasNone);
    ++listenerVersion_;
}

void Input::add(KeyListener* l, Node* node) {
    if (!l || !node) return;
    RefPtr<KeyListener> keep(l);   // moved from another node: the removal may drop the last reference
    if (l->node_) removeFrom(keys_, l);
    l->node_ = node;
    const bool nodeHasNone = node->listenerCount_++ == 0;   // most nodes hold one listener
    keys_.add(l, nodeHasNone);
    // A key binding also makes the kept touch order stale, as both kinds share this version.
    ++listenerVersion_;
}

// Releases the references removals put on dropped_ above `base`, in the order
// they were taken, once the lists are consistent: a listener's last release
// may run code that binds or removes listeners (and so works above them).
void Input::releaseDropped(std::size_t base) {
    // The end is fixed up front and entries are reached by index, because a release may remove
    // further listeners and make dropped_ grow. With base 0 and end 2, such a nested removal works
    // from base 2 and shrinks the vector back to 2 before this loop goes on.
    const std::size_t end = dropped_.size();
    for (std::size_t i = base; i < end; ++i) {
        Ref* r = dropped_[i];
        dropped_[i] = nullptr;
        r->release();
    }
    dropped_.resize(base);
}

template <class L>
bool Input::removeFrom(Listeners<L>& list, L* l) {
    // Bound here: its slot holds it (a listener of another dispatcher does not).
    if (!l || !l->node_ || l->slot_ >= list.slots.size() || list.slots[l->slot_].get() != l) return false;
    // The base is noted before pushing, so that this removal releases its own reference and not
    // those of a removal still under way further out.
    const std::size_t base = dropped_.size();
    // Order matters: take() needs node_, so that is cleared afterwards. The release comes last,
    // when list, count and version agree again, and `l` must not be used after it, since it may be
    // gone.
    list.take(l->slot_);
    --l->node_->listenerCount_;
    l->node_ = nullptr;
    dropped_.push_back(l);
    list.squeeze();
    ++listenerVersion_;
    releaseDropped(base);
    return true;
}

void Input::remove(Ref* listener) {
    if (!listener) return;
    // A failed cast gives null, which removeFrom() answers with false. A listener of the other
    // kind, or one not bound here, therefore falls through without effect.
    if (!removeFrom(touch_, dynamic_cast<TouchListener*>(listener)))
        removeFrom(keys_, dynamic_cast<KeyListener*>(listener));
}

void Input::removeAllFor(Node* node) {
    if (!node || node->listenerCount_ == 0) return;
    const std::size_t base = dropped_.size();
    std::uint32_t left = node->listenerCount_;
    auto takeFrom = [&](auto& list) {
        for (auto* l = list.takeChain(node); l;) {
            // The link is read before it is cleared, otherwise the walk would end after the first
            // listener.
            auto* next = l->nextOfNode_;
            l->nextOfNode_ = nullptr;
            l->node_ = nullptr;
            dropped_.push_back(l);
            --left;
            l = next;
        }
        list.squeeze();
    };
    takeFrom(touch_);
    // `left` counts what is still to be found. If both of a node's two listeners were touch
    // listeners it is 0 here, and the key list need not be searched.
    if (left != 0) takeFrom(keys_);
    // Zeroed before the releases: code run by a release may bind a new listener to this node, and
    // a later reset would wipe out that count.
    node->listenerCount_ = 0;
    ++listenerVersion_;
    releaseDropped(base);
}

std::size_t Input::touchListenerCount() const { return touch_.live; }
std::size_t Input::keyListenerCount() const { return keys_.live; }

void Input::touchBegan(int id, const Vec2& p) { queue_.push_back({Event::TouchEvt, Began, id, p, KeyCode::Other}); }
void Input::touchMoved(int id, const Vec2& p) { queue_.push_back({Event::TouchEvt, Moved, id, p, KeyCode::Other}); }
void Input::touchEnded(int id, const Vec2& p) { queue_.push_back({Event::TouchEvt, Ended, id, p, KeyCode::Other}); }
// The point is a filler; dispatchTouch() keeps the last known location for a cancelled touch.
void Input::touchCancelled(int id) { queue_.push_back({Event::TouchEvt, Cancelled, id, Vec2(), KeyCode::Other}); }

namespace {
Vec2 toDesign(float x, float y) {
    // Conversion happens when the event is reported, not when it is delivered. Without a view y is
    // merely flipped, with no scaling: at a visible height of 1280, y = 100 becomes 1180.
    View* v = Engine::instance().getView();
    if (v) return v->screenToDesign(x, y);
    Size s = Engine::instance().getVisibleSize();
    return Vec2(x, s.height - y);
}
}  // namespace

void Input::screenTouchBegan(int id, float x, float y) { touchBegan(id, toDesign(x, y)); }
void Input::screenTouchMoved(int id, float x, float y) { touchMoved(id, toDesign(x, y)); }
void Input::screenTouchEnded(int id, float x, float y) { touchEnded(id, toDesign(x, y)); }
// For key events the phase is 0 for a press and 1 for a release; deliver() tests it against 0.
void Input::keyPressed(KeyCode key) { queue_.push_back({Event::KeyEvt, 0, 0, Vec2(), key}); }
void Input::keyReleased(KeyCode key) { queue_.push_back({Event::KeyEvt, 1, 0, Vec2(), key}); }

void Input::deliver(Node* runningScene) {
    // The count is taken first, so events queued by handlers wait for the next call. The queue is
    // tested as well because a handler may call clear(). Each event is copied and popped before
    // its dispatch for the same reason.
    std::size_t n = queue_.size();
    while (n-- > 0 && !queue_.empty()) {
        Event e = queue_.front();
        queue_.pop_front();
        if (e.kind == Event::TouchEvt) dispatchTouch(e.phase, e.id, e.point, runningScene);
        else dispatchKey(e.phase == 0, e.key, runningScene);
    }
}

// Reverse draw order: the children with z >= 0 from the last, the node
// itself, then the children with z < 0 from the last. Only nodes holding a
// listener are kept.
void Input::listenerNodesTopFirst(Node* root, bool visibleOnly) {
    nodes_.clear();
    struct Walk {
        std::vector<Node*>& out;
        bool visibleOnly;
        void operator()(Node* n) {
            // Skipping a hidden node skips its whole subtree, so its visible children are left out
            // too.
            if (visibleOnly && !n->visible_) return;
            const auto& kids = n->children_;
            std::size_t i = kids.size();
            // Relies on children_ holding the negative z values first, as it stops at the first
            // negative one from the back. Children with z -1, 0, 2 are visited as 2, 0, then the
            // node itself, then -1.
            for (; i > 0 && kids[i - 1]->z_ >= 0; --i) (*this)(kids[i - 1]);
            if (n->listenerCount_ != 0) out.push_back(n);
            for (; i > 0; --i) (*this)(kids[i - 1]);
        }
    };
    if (root) Walk{nodes_, visibleOnly}(root);
}

// The listeners of nodes_ (see listenerNodesTopFirst), the nodes' order
// kept and, for one node, the order the listeners were added: each node's
// place found in a small open-addressed table, then a counting sort by place.
template <class L>
void Input::gatherTopFirst(const Listeners<L>& list, std::vector<L*>& out) {
    out.clear();
    const std::size_t k = nodes_.size();
    if (k == 0) return;
    // At least twice as many entries as nodes, so that each probe meets a free entry. Ten nodes
    // need 20 and get 32.
    std::size_t size = 16;
    while (size < 2 * k) size *= 2;
    const std::size_t mask = size - 1;
    places_.assign(size, Place{nullptr, 0});
    for (std::size_t r = 0; r < k; ++r) {
        std::size_t i = slotOf(nodes_[r], mask);
        while (places_[i].node) i = (i + 1) & mask;
        places_[i] = Place{nodes_[r], static_cast<std::uint32_t>(r)};
    }
    // Gives -1 for a listener whose node was not collected, for example one in a hidden subtree or
    // outside this scene.
    auto placeOf = [&](const Node* n) -> long {
        for (std::size_t i = slotOf(n, mask);; i = (i + 1) & mask) {
            if (places_[i].node == n) return places_[i].rank;
            if (!places_[i].node) return -1;
        }
    };
    // Counts are stored one place further on, so that the running sum turns them into start
    // offsets. Two listeners on node 0 and one on node 1 give 0, 2, 1 and then 0, 2, 3: node 0
    // fills out[0] and out[1], node 1 fills out[2].
    starts_.assign(k + 1, 0);
    ranks_.clear();
    list.forEach([&](L* l) {
        const long r = placeOf(l->node_);
        ranks_.push_back(r);
        if (r >= 0) ++starts_[static_cast<std::size_t>(r) + 1];
    });
    for (std::size_t r = 0; r < k; ++r) starts_[r + 1] += starts_[r];
    out.resize(starts_[k]);
    std::size_t j = 0;
    list.forEach([&](L* l) {
        // The second walk meets the listeners in the same order as the first, so the places noted
        // in ranks_ can be read back by position without probing again.
        const long r = ranks_[j++];
        if (r >= 0) out[starts_[static_cast<std::size_t>(r)]++] = l;
    });
}

const std::vector<TouchListener*>& Input::touchCandidates(Node* scene) {
    // Only a running tree reports its changes of shape (Node.h).
    const bool kept = scene->running_ && touchOrderRoot_ == scene && touchOrderListeners_ == listenerVersion_ &&
                      touchOrderShape_ == Node::s_shapeVersion;
    // After a removal touchOrder_ may still hold pointers to listeners that are gone. The version
    // check is what keeps them from being used, so each binding change must bump listenerVersion_.
    if (kept) return touchOrder_;
    listenerNodesTopFirst(scene, true);
    gatherTopFirst(touch_, touchOrder_);
    touchOrderRoot_ = scene;
    touchOrderListeners_ = listenerVersion_;
    touchOrderShape_ = Node::s_shapeVersion;
    return touchOrder_;
}

// The pointer leads into claims_ and is invalid once a claim is added or erased.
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
            const auto& kept = touchCandidates(scene);
            order.reserve(kept.size());
            // Retained copies, because a handler may drop listeners or cause touchOrder_ to be
            // rebuilt during the loop.
            for (TouchListener* l : kept) order.emplace_back(l);
        }
        Claim claim{id, touch, {}};
        for (auto& l : order) {
            Node* node = l->node_;
            // Checked again for each listener, since a handler called earlier in this loop may
            // have removed it, stopped its node or hidden an ancestor.
            if (!node || !node->isRunning() || !node->isVisibleInTree() || !l->onTouchBegan) continue;
            auto began = l->onTouchBegan;  // the handler may replace itself
            if (began(touch)) {
                claim.owners.push_back(l);
                if (l->swallow_) break;
            }
        }
        // The claim is stored after all handlers have run, so it is not yet found by findClaim()
        // while they are being asked.
        if (!claim.owners.empty()) claims_.push_back(std::move(claim));
        return;
    }

    Claim* c = findClaim(id);
    if (!c) return;
    // A move from (10, 10) to (15, 10) gives a delta of (5, 0). A cancel leaves the location
    // alone, so its delta is zero.
    c->touch.previousLocation = c->touch.location;
    if (phase != Cancelled) c->touch.location = p;
    // Touch and owners are copied because the erase below, or a handler calling clear(),
    // invalidates `c`. Erasing before the calls means handlers of an ended touch find its id free
    // again.
    Touch touch = c->touch;
    std::vector<RefPtr<TouchListener>> owners = c->owners;
    if (phase == Ended || phase == Cancelled) {
        claims_.erase(claims_.begin() + (c - claims_.data()));
    }
    for (auto& l : owners) {
        if (!l->node_) continue;  // removed meanwhile
        // The function is copied so that it survives a handler replacing it. Visibility is not
        // tested here: an owner hidden since the begin still gets the rest of its touch.
        std::function<void(const Touch&)> fn =
            phase == Moved ? l->onTouchMoved : phase == Ended ? l->onTouchEnded : l->onTouchCancelled;
        if (fn) fn(touch);
    }
}

void Input::dispatchKey(bool pressed, KeyCode key, Node* scene) {
    if (!scene || keys_.live == 0) return;
    listenerNodesTopFirst(scene, false);
    std::vector<KeyListener*> found;
    gatherTopFirst(keys_, found);
    std::vector<RefPtr<KeyListener>> order(found.begin(), found.end());
    std::vector<KeyTarget> targets;
    targets.reserve(order.size());
    for (auto& l : order) {
        if (!l->node_ || !l->node_->isRunning()) continue;
        KeyTarget t{l->node_, {}};
        // Ancestors are recorded before any handler runs, so a popup detached by one handler still
        // counts as the place where its listener lay.
        for (const Node* n = l->node_; n; n = n->getParent()) t.chain.push_back(n);
        targets.push_back(std::move(t));
    }
    // Puts back the previous target list on every way out, so after a nested key dispatch the
    // outer one goes on with its own. It is declared after `targets` and so destroyed first,
    // leaving no pointer to a dead vector.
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
    // The first target lying under `root` decides, whatever the later ones are. With A in one
    // popup and B in another, A on top, the answer under their common screen is true for A and
    // false for B, while under B's own popup it is true for B.
    for (const KeyTarget& t : *keyTargets_)
        if (std::find(t.chain.begin(), t.chain.end(), root) != t.chain.end()) return t.node == node;
    return false;
}

void Input::clear() {
    keyTargets_ = nullptr;
    // Must run before the lists are cleared, while the listeners are surely alive. It writes to
    // the nodes, so those still bound must exist. Listeners retained by a dispatch under way are
    // skipped from then on, as their node_ is null.
    auto unbind = [](auto* l) {
        if (l->node_) l->node_->listenerCount_ = 0;
        l->node_ = nullptr;
        l->nextOfNode_ = nullptr;
    };
    touch_.forEach(unbind);
    keys_.forEach(unbind);
    touch_.clear();
    keys_.clear();
    ++listenerVersion_;
    touchOrder_.clear();
    touchOrderRoot_ = nullptr;
    touchOrderListeners_ = 0;
    queue_.clear();
    // Claims are dropped without calling onTouchCancelled.
    claims_.clear();
}

}  // namespace eng
