#pragma once
// The scene-graph node: tree, placement, appearance, and the node's share of
// the scheduler, the action manager and the input dispatcher.
//
// Tree
// - Children are kept sorted by local z, then by arrival (the order in which
//   they were added; changing a child's z re-files it as the newest arrival
//   of its new z). Draw order is: children with z < 0, the node itself, then
//   children with z >= 0; the last drawn is the top-most for touches.
// - A parent retains its children. `removeChild(child, cleanup)` and
//   `removeFromParentAndCleanup(cleanup)` detach; with cleanup (the default)
//   the whole subtree's actions, timers and input listeners are stopped
//   first, so a removed popup never fires again even when someone keeps it.
//   The parent's reference is handed to the release pool, so a node removed
//   during a frame (by its own button handler, timer or action, say) stays
//   valid until that frame ends; code may go on using `this` after
//   removeFromParent().
// - getChildByName / getChildByTag return the FIRST direct child (in child
//   order) with that name / tag, or nullptr. Names need not be unique.
// - Tag defaults to -1 (kTagInvalid); user data is a separate int, default 0.
// - A node is "running" while it is inside the running scene (between
//   onEnter and onExit). Adding a child to a running node makes the child
//   enter at once; removing it makes it exit.
//
// Placement
// - position is the parent-space point where the anchor lies; the anchor is
//   a fraction of the content size ((0,0) for plain nodes, layers, scenes and
//   menus; (0.5,0.5) for sprites, labels, digit labels, menu items and
//   progress timers). Every node honours its anchor.
// - rotation is in degrees, clockwise on screen, and is kept as given (it
//   accumulates past 360; nothing wraps it). rotationY turns the node about
//   its vertical axis (a 3D card flip): drawing and hit tests see the x axis
//   scaled by cos(rotationY), so 90 degrees is edge-on and 180 is mirrored.
// - Transform to parent = translate(position) * rotate * scale *
//   translate(-anchor * contentSize).
// - Both the transform to the parent and the world transform are kept and
//   composed again only when something they read has changed since: the
//   node's own placement (position, anchor, content size, scale, rotation,
//   rotationY) or parent, or the world transform of an ancestor. A frame in
//   which nothing moved costs the draw walk and the hit tests no matrix
//   product; the results are the same as composing afresh every time.
//
// Appearance
// - visible: an invisible node draws nothing (nor does its subtree) and
//   neither it nor its subtree takes touches. Actions and timers go on.
// - opacity 0-255 and colour tint (default white) are the node's own. They
//   reach the children only when the node enables cascading (menus and menu
//   items do; plain nodes, sprites, labels and layers do not), so a plain
//   node or sprite at opacity 0 still shows its children at full strength.
//   The displayed value is own * parent's displayed / 255 per channel when
//   the parent cascades, else the own value.
//
// Timers and updates (see Scheduler.h for the timing rules)
// - schedule(name, fn, interval, repeat, delay): a repeating timer keyed by
//   (this node, name). Scheduling a name that is already scheduled updates
//   that timer (callback, interval, repeat, delay) and restarts its count
//   from now; it never adds a second one.
// - scheduleOnce(name, fn, delay): one call after `delay` (0: next frame).
// - unschedule(name) works from anywhere, its own callback included.
// - scheduleUpdate(priority) calls the virtual update(dt) every frame.
// - A node's timers, update and actions run only while the node is running:
//   those requested before it enters wait (they are kept, not dropped) and
//   start when it enters; onExit pauses them, onEnter resumes them, clean-up
//   removes them. A node kept outside the tree is a plain object: it can own
//   timers and actions; they simply wait until it enters.
// - A node's timers and update are those scheduled through these calls. A
//   node that never scheduled one leaves the scheduler alone when it enters,
//   leaves or is cleaned up. Timers put on the Scheduler directly with a node
//   as target are the caller's to pause and remove, as for any target (the
//   node's destruction still removes them).
//
// Actions: runAction starts the action at once (start values are read now);
// stopActionByTag stops the first running action with that tag.
#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Action;
class Renderer;
class TouchListener;
class KeyListener;

constexpr int kTagInvalid = -1;
// Pass as `repeat` to repeat for ever.
constexpr unsigned kRepeatForever = 0xffffffffu;

using TimerCallback = std::function<void(float dt)>;

class Node : public Ref {
public:
    static Node* create();
    virtual bool init();

    // --- tree -------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void addChild(Node* child, int localZ, const std::string& name);

    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    template <class T> T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    template <class T> T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }

    void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);  // first of that name
    void removeChildByTag(int tag, bool cleanup = true);                  // first of that tag
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setUserData(int value) { userData_ = value; }
    int getUserData() const { return userData_; }

    // --- placement --------------------------------------------------------
    void setPosition(const Vec2& p) { position_ = p; placementChanged(); }
    void setPosition(float x, float y) { position_ = Vec2(x, y); placementChanged(); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { position_.x = x; placementChanged(); }
    void setPositionY(float y) { position_.y = y; placementChanged(); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(const Vec2& a) { anchor_ = a; placementChanged(); }
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(const Size& s) { contentSize_ = s; placementChanged(); }
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float s) { scaleX_ = scaleY_ = s; placementChanged(); }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; placementChanged(); }
    void setScaleX(float s) { scaleX_ = s; placementChanged(); }
    void setScaleY(float s) { scaleY_ = s; placementChanged(); }
    float getScale() const { return scaleX_; }  // the x scale
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degrees) { rotation_ = degrees; placementChanged(); }
    float getRotation() const { return rotation_; }
    void setRotationY(float degrees) { rotationY_ = degrees; placementChanged(); }
    float getRotationY() const { return rotationY_; }

    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;   // up to the root of this node's tree
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle (0,0,w,h) transformed into the parent's space.
    Rect getBoundingBox() const;
    // The content rectangle in world (design) coordinates.
    Rect getWorldBoundingBox() const;

    // --- appearance -------------------------------------------------------
    virtual void setVisible(bool v);
    bool isVisible() const { return visible_; }
    // Visible itself and every ancestor visible.
    bool isVisibleInTree() const;

    virtual void setOpacity(std::uint8_t o);
    std::uint8_t getOpacity() const { return opacity_; }
    std::uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- life in the running scene ------------------------------------------
    bool isRunning() const { return running_; }
    // Called when the node enters / leaves the running scene. Overrides must
    // call the base (it enters the children and resumes timers and actions).
    virtual void onEnter();
    virtual void onExit();
    // Stops this subtree's actions, timers and listeners. Called by removal
    // with cleanup and when a replaced scene goes away.
    virtual void cleanup();

    // --- actions ----------------------------------------------------------
    // Starts `action` on this node and returns it (nullptr is ignored).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);        // the first running action with `tag`
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- timers -------------------------------------------------------------
    // interval in seconds (0 = every frame); repeat = total number of calls
    // (kRepeatForever = no end); delay = time before the first call (0 = one
    // interval). See Scheduler.h.
    void schedule(const std::string& name, TimerCallback fn, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(const std::string& name, TimerCallback fn, float delay);
    void unschedule(const std::string& name);
    void unscheduleAllCallbacks();   // timers and the per-frame update
    bool isScheduled(const std::string& name) const;

    // Per-frame update: lower priority runs first, equal priorities in the
    // order they were started. Calling it again changes the priority.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt);

    // --- input (see Input.h) ----------------------------------------------
    // Binds a listener to this node; it takes events only while the node is
    // running, and is removed with the node's clean-up.
    void addTouchListener(TouchListener* listener);
    void addKeyListener(KeyListener* listener);
    void removeListener(Ref* listener);
    void removeAllListeners();

    // --- drawing --------------------------------------------------------
    // Called by the renderer walk for every visible node (see Renderer.h).
    virtual void draw(Renderer& renderer, const Affine& world) const;
    // Visits the subtree in draw order, skipping invisible subtrees, handing
    // every node its world transform (up to the root of this node's tree) from
    // the kept transforms: what the engine's draw step calls.
    void visit(Renderer& renderer) const;
    // The same walk on top of `parentWorld` instead of this node's ancestors,
    // composing every transform afresh (nothing is kept from it).
    void visit(Renderer& renderer, const Affine& parentWorld) const;

    // For nodes that route addChild elsewhere (a scroll view's container).
    virtual void insertChild(Node* child, int localZ, int tag, const std::string& name);

    // Nodes come from the engine's kept blocks (engine/Blocks.h): a screen
    // makes and drops a couple of thousand at a time.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

protected:
    Node();
    ~Node() override;
    friend class DrawList;
    friend class ActionManager;
    friend class Input;

    void setCascadeDefaults(bool opacity, bool color) { cascadeOpacity_ = opacity; cascadeColor_ = color; }
    // Own insertion, used by the default insertChild and by subclasses.
    void attachChild(Node* child, int localZ, int tag, const std::string& name, bool setTag, bool setName);

private:
    void detachChild(std::size_t index, bool cleanup);
    void sortChild(Node* child);
    // Calls f on each child as the list stood when the call started, every
    // one held until the end (what a retaining copy of the list would do).
    template <class F> void forEachChildHeld(F&& f);

    // Placement cache. A change of the node's own placement or parent only
    // raises a flag here; descendants notice an ancestor's change through
    // stamps: every composition of a world transform takes a new, never
    // reused stamp, and a node keeps the stamp of the parent's world it was
    // composed on. So a change costs two stores however big the subtree.
    void placementChanged() { localDirty_ = worldDirty_ = true; }
    const Affine& localTransform() const;
    const Affine& worldTransform() const;
    // Composes world_ on `parentWorld` when the node or its basis changed.
    void composeWorld(const Affine& parentWorld, std::uint64_t parentStamp) const;
    void visitKept(Renderer& renderer) const;

    // Bumped whenever the running scene's tree may have changed shape: a
    // node entering or leaving it (so also every child added to or removed
    // from it), and a running node shown, hidden or re-ordered. Nothing that
    // happens outside the running scene touches it. A running node is never
    // destroyed without leaving first (its tree holds it).
    static std::uint64_t s_shapeVersion;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::string name_;
    int tag_ = kTagInvalid;
    int userData_ = 0;
    int z_ = 0;
    unsigned long arrival_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0, rotationY_ = 0;

    mutable Affine local_, world_;
    mutable std::uint64_t worldStamp_ = 0;   // 0: never composed
    mutable std::uint64_t basisStamp_ = 0;   // the parent's worldStamp_ world_ was composed on; 0 for a root
    mutable bool localDirty_ = true, worldDirty_ = true;

    // The action manager's live entries for this node now (started and not
    // yet removed, in its list or among those started during the step; kept
    // by ActionManager): a clean-up or stopAllActions of a node without one
    // skips the search of the manager's lists, and the count of its running
    // actions is read here.
    std::uint32_t actionCount_ = 0;
    // Set (and never cleared) when this node scheduled a timer or its update.
    bool hadTimers_ = false;
    // The input listeners bound to this node now (kept by Input): a clean-up
    // or destruction of a node without one skips the search of Input's lists.
    std::uint32_t listenerCount_ = 0;

    bool visible_ = true;
    bool running_ = false;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    std::uint8_t opacity_ = 255;
    Color3B color_;
};

// The engine's draw step: the visible nodes of the running scene in draw
// order, kept between frames and gathered again only after the running
// scene's tree changed shape, so a frame costs a look at each visible node's stamps and the
// renderer's calls, not a walk of the tree.
class DrawList {
public:
    // Hands every visible node of `root`'s tree to `renderer`, as
    // root.visit(renderer) does.
    void draw(const Node& root, Renderer& renderer);
    void clear();

private:
    void gather(const Node& node);
    static std::size_t countVisible(const Node& node);
    const Node* root_ = nullptr;
    std::uint64_t version_ = 0;          // the shape version gathered; 0: never
    bool countOnly_ = false;             // only count_ is kept, not the lists
    std::size_t count_ = 0;
    std::vector<const Node*> parentsFirst_;
    std::vector<const Node*> drawOrder_;
};

}  // namespace eng
