#pragma once
// Touch and key dispatch. Events are queued (by the host, or the platform
// layer) and delivered in the input step of the next frame (Engine.h), so a
// handler never runs inside the call that reported the event.
//
// Touch (one-by-one listeners, each bound to a node)
// - A touch-begin is offered to the listeners top-most first: in reverse
//   draw order of their nodes (the last drawn first; see Node.h for the draw
//   order). Listeners of the same node go in the order they were added.
// - Only listeners whose node is running and visible in the tree (itself and
//   every ancestor visible) are asked; an invisible node takes no touches.
// - A listener that returns true from onTouchBegan claims the touch: it gets
//   that touch's moved / ended / cancelled events. If it also swallows, no
//   listener below it is asked; otherwise the touch goes on down and may be
//   claimed by more listeners. A touch nobody claims is dropped.
// - A listener without onTouchBegan never claims.
// - Locations are in design space (720 x 1280, origin bottom-left). The
//   platform reports screen pixels (origin top-left); Input converts them with
//   the view's independent x and y scales (exact fit).
//
// Back key (key listeners, each bound to a node)
// - Every key release reaches every key listener whose node is running, the
//   top-most node first (reverse draw order; visibility does not matter for
//   keys). Key events are never swallowed.
// - The listener list is fixed when the dispatch of an event starts: a
//   listener added during the dispatch does not get that event; one removed
//   during it (directly or by its node's clean-up) is not called.
// - While an event is being dispatched, isKeyTopMostUnder(node, root) tells a
//   handler whether `node` holds the first listener (the top-most) of those the
//   event is offered to whose nodes lay under `root` (root included) when the
//   dispatch started. Decided once per event, so a handler that closes its
//   popup does not make the next one down the top-most for the same press. A
//   screen uses it to let only its top-most popup answer a key.
//
// Listeners are reference counted; binding retains them, removal (or the
// node's clean-up) releases them.
#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;          // design space
    Vec2 startLocation;
    Vec2 previousLocation;
    const Vec2& getLocation() const { return location; }
    const Vec2& getStartLocation() const { return startLocation; }
    const Vec2& getPreviousLocation() const { return previousLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

class TouchListener : public Ref {
public:
    static TouchListener* create();
    bool init() { return true; }

    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;

    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    Node* getNode() const { return node_; }
    TouchListener() = default;

    // Every screen makes and drops its menus' listeners: they come from the
    // engine's kept blocks (engine/Blocks.h), as nodes do.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

private:
    friend class Input;
    bool swallow_ = false;
    std::uint32_t slot_ = 0;                  // its place in Input's list while bound
    Node* node_ = nullptr;
    TouchListener* nextOfNode_ = nullptr;     // the node's next listener, in binding order
};

enum class KeyCode { Back, Menu, Other };

class KeyListener : public Ref {
public:
    static KeyListener* create();
    bool init() { return true; }

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
    Node* getNode() const { return node_; }
    KeyListener() = default;

private:
    friend class Input;
    std::uint32_t slot_ = 0;
    Node* node_ = nullptr;
    KeyListener* nextOfNode_ = nullptr;
};

class Input {
public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Binding (Node::addTouchListener / addKeyListener call these).
    void add(TouchListener* l, Node* node);
    void add(KeyListener* l, Node* node);
    void remove(Ref* listener);
    void removeAllFor(Node* node);
    std::size_t touchListenerCount() const;
    std::size_t keyListenerCount() const;

    // Queue events for the next input step. Design-space coordinates.
    void touchBegan(int id, const Vec2& designPoint);
    void touchMoved(int id, const Vec2& designPoint);
    void touchEnded(int id, const Vec2& designPoint);
    void touchCancelled(int id);
    // Screen pixels (origin top-left), converted through the view.
    void screenTouchBegan(int id, float x, float y);
    void screenTouchMoved(int id, float x, float y);
    void screenTouchEnded(int id, float x, float y);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    std::size_t pendingEvents() const { return queue_.size(); }

    // The frame's input step: delivers everything queued before it started.
    void deliver(Node* runningScene);
    // Immediate dispatch (used by deliver; tests may call it directly).
    void dispatchTouch(int phase, int id, const Vec2& p, Node* runningScene);
    void dispatchKey(bool pressed, KeyCode key, Node* runningScene);
    // See the file comment; false outside a key dispatch. Compares node
    // identities only: neither node is touched.
    bool isKeyTopMostUnder(const Node* node, const Node* root) const;

    void clear();   // listeners, claims and queued events

    enum Phase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

private:
    struct Event {
        enum Kind { TouchEvt, KeyEvt } kind;
        int phase;
        int id;
        Vec2 point;
        KeyCode key;
    };
    struct Claim {
        int id;
        Touch touch;
        std::vector<RefPtr<TouchListener>> owners;
    };
    // A key event's listener nodes, top-most first, each with its ancestors
    // (itself first) as they stood when the dispatch started.
    struct KeyTarget {
        const Node* node;
        std::vector<const Node*> chain;
    };
    // Listeners in the order they were bound. A removed listener leaves an
    // empty slot, squeezed out once empty slots outnumber the live ones, and
    // `first` skips the empty slots at the front (where a screen's clean-up,
    // going in tree order, takes them from): removing every listener of a big
    // screen is linear, not quadratic. The order of the live ones never
    // changes. Each bound listener knows its slot, and each node with
    // listeners has a chain of them in binding order (so in slot order),
    // found in a small open-addressed table: removing a node's listeners
    // never walks the others.
    template <class L>
    struct Listeners {
        std::vector<RefPtr<L>> slots;
        std::size_t live = 0;
        std::size_t first = 0;   // no live listener before it
        struct Chain {
            const Node* node;    // nullptr: a free entry
            L* head;
            L* tail;
        };
        std::vector<Chain> chains;   // a power of two long, at most half used
        std::size_t chained = 0;
        void add(L* l, bool nodeHasNone);   // l->node_ is set; nodeHasNone: it has no other listener
        L* take(std::size_t i);      // empties slot i; the caller owns its reference
        // Unlinks the chain of `node` and returns its first listener (the
        // others follow by nextOfNode_), nullptr when the node has none here.
        L* takeChain(const Node* node);
        void squeeze();          // when worth it; never while slots are walked by index
        Chain* chainOf(const Node* node);
        void eraseChain(Chain* c);
        template <class F> void forEach(F&& f) const {
            for (std::size_t i = first; i < slots.size(); ++i)
                if (slots[i]) f(slots[i].get());
        }
        void clear();
    };

    // Fills nodes_ with the nodes of `root`'s tree that hold a listener,
    // top-most first.
    void listenerNodesTopFirst(Node* root, bool visibleOnly);
    // The listeners of `list` bound to nodes_, top-most first.
    template <class L> void gatherTopFirst(const Listeners<L>& list, std::vector<L*>& out);
    // A touch-begin's candidates, top-most first (see the file comment).
    const std::vector<TouchListener*>& touchCandidates(Node* scene);
    Claim* findClaim(int id);
    void releaseDropped(std::size_t base);
    template <class L> bool removeFrom(Listeners<L>& list, L* l);   // false: not bound here

    Listeners<TouchListener> touch_;
    Listeners<KeyListener> keys_;
    // Bumped whenever a listener is bound or removed.
    std::uint64_t listenerVersion_ = 1;
    // The touch candidates of a running scene, kept while neither the
    // listeners nor the running tree's shape (Node.h) changed since: what a
    // touch-begin offers depends on nothing else.
    std::vector<TouchListener*> touchOrder_;
    const Node* touchOrderRoot_ = nullptr;
    std::uint64_t touchOrderListeners_ = 0;   // 0: never gathered
    std::uint64_t touchOrderShape_ = 0;
    // Scratch of the gathering, kept for its capacity.
    struct Place {
        const Node* node;
        std::uint32_t rank;
    };
    std::vector<Node*> nodes_;
    std::vector<Place> places_;
    std::vector<std::size_t> starts_;
    std::vector<long> ranks_;
    std::deque<Event> queue_;
    std::vector<Claim> claims_;
    const std::vector<KeyTarget>* keyTargets_ = nullptr;   // set during a key dispatch
    std::vector<Ref*> dropped_;   // references a removal has taken and not yet released
};

}  // namespace eng
