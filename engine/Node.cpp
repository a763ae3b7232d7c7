#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/Blocks.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
unsigned long g_arrival = 0;
std::uint64_t g_worldStamp = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// The children held by the walks of onEnter, onExit and cleanup, every level
// of them at once: a walk works above the size it found, so a nested one
// (also one run from a handler or a destructor) never disturbs it. Replaces
// a retaining copy of the child list per node, which allocated. Never
// destroyed: nodes may be released after static destruction.
std::vector<Node*>& heldChildren() {
    static auto* held = new std::vector<Node*>();
    return *held;
}
// The emptied child lists of destroyed nodes, kept for the next nodes that
// get a first child: a screen's nodes go and the next screen's come in the
// same numbers, and a list taken from here costs no allocation. Only small
// lists are kept, and a bounded number of them. Never destroyed: nodes may
// be released after static destruction.
constexpr std::size_t kSpareListsKept = 4096;
constexpr std::size_t kSpareListLargest = 16;
std::vector<std::vector<Node*>>& spareChildLists() {
    static auto* lists = new std::vector<std::vector<Node*>>();
    return *lists;
}
}  // namespace

template <class F>
void Node::forEachChildHeld(F&& f) {
    std::vector<Node*>& held = heldChildren();
    const std::size_t base = held.size();
    for (Node* c : children_) {
        c->retain();
        held.push_back(c);
    }
    const std::size_t end = held.size();
    for (std::size_t i = base; i < end; ++i) f(held[i]);
    // Released in list order, as a copy's destruction did; a release may
    // destroy a node, and its destructor may walk (above `end`).
    for (std::size_t i = base; i < end; ++i) {
        Node* c = held[i];
        held[i] = nullptr;
        c->release();
    }
    held.resize(base);
}

void* Node::operator new(std::size_t size) { return blocks::take(size); }
void Node::operator delete(void* p, std::size_t size) noexcept { blocks::give(p, size); }

std::uint64_t Node::s_shapeVersion = 1;

Node::Node() = default;

Node::~Node() {
    if (running_) ++s_shapeVersion;   // never expected: a running node is held by its tree
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->worldDirty_ = true;
        c->release();
    }
    children_.clear();
    if (children_.capacity() != 0 && children_.capacity() <= kSpareListLargest) {
        auto& spare = spareChildLists();
        if (spare.size() < kSpareListsKept) spare.push_back(std::move(children_));
    }
    Engine& e = Engine::instance();
    e.scheduler().unscheduleAllFor(this);
    if (listenerCount_ != 0) e.input().removeAllFor(this);
}

Node* Node::create() {
    auto* n = new Node();
    return finishCreate(n, n->init());
}

bool Node::init() { return true; }

// --- tree -------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child) insertChild(child, child->z_, child->tag_, child->name_);
}
void Node::addChild(Node* child, int localZ) {
    if (child) insertChild(child, localZ, child->tag_, child->name_);
}
void Node::addChild(Node* child, int localZ, int tag) {
    if (child) insertChild(child, localZ, tag, child->name_);
}
void Node::addChild(Node* child, int localZ, const std::string& name) {
    if (child) insertChild(child, localZ, child->tag_, name);
}

void Node::insertChild(Node* child, int localZ, int tag, const std::string& name) {
    attachChild(child, localZ, tag, name, true, true);
}

void Node::attachChild(Node* child, int localZ, int tag, const std::string& name, bool setTag, bool setName) {
    if (!child) return;
    if (child->parent_) {
        log("node: addChild of a node that already has a parent (ignored)");
        return;
    }
    if (child == this) return;
    child->retain();
    child->parent_ = this;
    child->worldDirty_ = true;
    child->z_ = localZ;
    if (setTag) child->tag_ = tag;
    if (setName) child->name_ = name;
    child->arrival_ = ++g_arrival;
    sortChild(child);
    if (running_ && !child->running_) child->onEnter();
}

void Node::sortChild(Node* child) {
    auto before = [](const Node* a, const Node* b) {
        if (a->z_ != b->z_) return a->z_ < b->z_;
        return a->arrival_ < b->arrival_;
    };
    // A node that gets one child mostly gets a few (a button's picture and
    // its number, a menu's items): room for four at once, not a reallocation
    // for the second, the third and the fifth.
    if (children_.empty()) {
        if (children_.capacity() == 0) {
            auto& spare = spareChildLists();
            if (!spare.empty()) {
                children_.swap(spare.back());
                spare.pop_back();
            } else {
                children_.reserve(4);
            }
        }
        children_.push_back(child);
        return;
    }
    // The newest arrival usually goes last (a screen adds its children at
    // one z, or in rising z): no search then.
    if (!before(child, children_.back())) {
        children_.push_back(child);
        return;
    }
    children_.insert(std::upper_bound(children_.begin(), children_.end(), child, before), child);
}

void Node::setLocalZOrder(int z) {
    if (!parent_) {
        z_ = z;
        return;
    }
    auto& sib = parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    if (it != sib.end()) sib.erase(it);
    z_ = z;
    arrival_ = ++g_arrival;
    parent_->sortChild(this);
    if (running_) ++s_shapeVersion;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = children_[index];
    children_.erase(children_.begin() + static_cast<long>(index));
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->worldDirty_ = true;
    // The parent's reference goes to the release pool: a node removed by its
    // own handler, timer or action stays valid until the frame ends.
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) { removeChild(getChildByName(name), cleanup); }
void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// --- placement ---------------------------------------------------------------

const Affine& Node::localTransform() const {
    if (!localDirty_) return local_;
    localDirty_ = false;
    float sx = scaleX_, sy = scaleY_;
    if (rotationY_ != 0) sx *= std::cos(rotationY_ * kDegToRad);
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        cs = std::cos(rotation_ * kDegToRad);
        sn = std::sin(rotation_ * kDegToRad);
    }
    Affine& t = local_;
    // Clockwise on screen with y up.
    t.a = cs * sx;
    t.b = -sn * sx;
    t.c = sn * sy;
    t.d = cs * sy;
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

inline void Node::composeWorld(const Affine& parentWorld, std::uint64_t parentStamp) const {
    if (!worldDirty_ && worldStamp_ != 0 && basisStamp_ == parentStamp) return;
    // The same product, in the same order, as a walk from the root that
    // composes everything afresh, so the kept result is bit for bit the same.
    world_ = parentWorld * localTransform();
    basisStamp_ = parentStamp;
    worldStamp_ = ++g_worldStamp;
    worldDirty_ = false;
}

const Affine& Node::worldTransform() const {
    if (parent_) {
        const Affine& parentWorld = parent_->worldTransform();
        composeWorld(parentWorld, parent_->worldStamp_);
    } else {
        composeWorld(Affine::IDENTITY, 0);
    }
    return world_;
}

Affine Node::nodeToParentTransform() const { return localTransform(); }

Affine Node::nodeToWorldTransform() const { return worldTransform(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return nodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::getWorldBoundingBox() const {
    return nodeToWorldTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- appearance -------------------------------------------------------------

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (running_) ++s_shapeVersion;
}

void Node::setOpacity(std::uint8_t o) { opacity_ = o; }

std::uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_) return mul255(opacity_, parent_->getDisplayedOpacity());
    return opacity_;
}

void Node::setColor(const Color3B& c) { color_ = c; }

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        Color3B p = parent_->getDisplayedColor();
        return Color3B(mul255(color_.r, p.r), mul255(color_.g, p.g), mul255(color_.b, p.b));
    }
    return color_;
}

// --- life ------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    ++s_shapeVersion;
    if (hadTimers_) Engine::instance().scheduler().resumeTarget(this);
    if (children_.empty()) return;
    forEachChildHeld([this](Node* c) {
        if (c->parent_ == this && !c->running_) c->onEnter();
    });
}

void Node::onExit() {
    running_ = false;
    ++s_shapeVersion;
    if (hadTimers_) Engine::instance().scheduler().pauseTarget(this);
    if (children_.empty()) return;
    forEachChildHeld([this](Node* c) {
        if (c->parent_ == this && c->running_) c->onExit();
    });
}

void Node::cleanup() {
    if (actionCount_ != 0) stopAllActions();
    if (hadTimers_) unscheduleAllCallbacks();
    if (listenerCount_ != 0) removeAllListeners();
    if (children_.empty()) return;
    forEachChildHeld([](Node* c) { c->cleanup(); });
}

// --- actions -----------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Engine::instance().actions().add(action, this);
    return action;
}

void Node::stopAllActions() { Engine::instance().actions().removeAllFor(this); }
void Node::stopAction(Action* action) { Engine::instance().actions().remove(action); }
void Node::stopActionByTag(int tag) { Engine::instance().actions().removeByTag(this, tag, false); }
void Node::stopAllActionsByTag(int tag) { Engine::instance().actions().removeByTag(this, tag, true); }
Action* Node::getActionByTag(int tag) const { return Engine::instance().actions().getByTag(this, tag); }
std::size_t Node::getNumberOfRunningActions() const { return Engine::instance().actions().countFor(this); }

// --- timers ------------------------------------------------------------------

void Node::schedule(const std::string& name, TimerCallback fn, float interval, unsigned repeat, float delay) {
    hadTimers_ = true;
    Engine::instance().scheduler().schedule(this, name, std::move(fn), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(const std::string& name, TimerCallback fn, float delay) {
    schedule(name, std::move(fn), 0, 1, delay);
}

void Node::unschedule(const std::string& name) { Engine::instance().scheduler().unschedule(this, name); }
void Node::unscheduleAllCallbacks() { Engine::instance().scheduler().unscheduleAllFor(this); }
bool Node::isScheduled(const std::string& name) const { return Engine::instance().scheduler().isScheduled(this, name); }

void Node::scheduleUpdate(int priority) {
    hadTimers_ = true;
    Engine::instance().scheduler().scheduleUpdate(this, priority, [this](float dt) { update(dt); }, !running_);
}
void Node::unscheduleUpdate() { Engine::instance().scheduler().unscheduleUpdate(this); }
bool Node::isUpdateScheduled() const { return Engine::instance().scheduler().isUpdateScheduled(this); }
void Node::update(float) {}

// --- input -------------------------------------------------------------------

void Node::addTouchListener(TouchListener* listener) { Engine::instance().input().add(listener, this); }
void Node::addKeyListener(KeyListener* listener) { Engine::instance().input().add(listener, this); }
void Node::removeListener(Ref* listener) { Engine::instance().input().remove(listener); }
void Node::removeAllListeners() { Engine::instance().input().removeAllFor(this); }

// --- drawing -------------------------------------------------------------------

void Node::draw(Renderer&, const Affine&) const {}

void Node::visit(Renderer& renderer, const Affine& parentWorld) const {
    if (!visible_) return;
    Affine world = parentWorld * localTransform();
    std::size_t i = 0, n = children_.size();
    for (; i < n && children_[i]->z_ < 0; ++i) children_[i]->visit(renderer, world);
    renderer.visitNode(*this, world);
    draw(renderer, world);
    for (; i < n; ++i) children_[i]->visit(renderer, world);
}

void Node::visit(Renderer& renderer) const {
    if (!visible_) return;
    worldTransform();
    visitKept(renderer);
}

// world_ is current here; the children's are brought up to date on the way.
void Node::visitKept(Renderer& renderer) const {
    std::size_t i = 0;
    const std::size_t n = children_.size();
    for (; i < n && children_[i]->z_ < 0; ++i) {
        const Node* c = children_[i];
        if (!c->visible_) continue;
        c->composeWorld(world_, worldStamp_);
        c->visitKept(renderer);
    }
    renderer.visitNode(*this, world_);
    draw(renderer, world_);
    for (; i < n; ++i) {
        const Node* c = children_[i];
        if (!c->visible_) continue;
        c->composeWorld(world_, worldStamp_);
        c->visitKept(renderer);
    }
}

// --- the draw step's list -------------------------------------------------------

void DrawList::clear() {
    root_ = nullptr;
    version_ = 0;
    countOnly_ = false;
    count_ = 0;
    parentsFirst_.clear();
    drawOrder_.clear();
}

void DrawList::gather(const Node& node) {
    parentsFirst_.push_back(&node);
    const auto& kids = node.children_;
    std::size_t i = 0;
    const std::size_t n = kids.size();
    for (; i < n && kids[i]->z_ < 0; ++i)
        if (kids[i]->visible_) gather(*kids[i]);
    drawOrder_.push_back(&node);
    for (; i < n; ++i)
        if (kids[i]->visible_) gather(*kids[i]);
}

std::size_t DrawList::countVisible(const Node& node) {
    std::size_t n = 1;
    for (const Node* c : node.children_)
        if (c->visible_) n += countVisible(*c);
    return n;
}

void DrawList::draw(const Node& root, Renderer& renderer) {
    if (!root.running_) {   // the list follows the running scene only
        clear();
        root.visit(renderer);
        return;
    }
    const bool current = root_ == &root && version_ == Node::s_shapeVersion;
    if (renderer.countsOnly()) {
        // Only the number: a walk that keeps no list (a blinking node makes
        // this happen every few frames).
        if (!current || !countOnly_) {
            parentsFirst_.clear();
            drawOrder_.clear();
            count_ = root.visible_ ? countVisible(root) : 0;
            root_ = &root;
            version_ = Node::s_shapeVersion;
            countOnly_ = true;
        }
        if (count_ != 0) renderer.countNodes(count_);
        return;
    }
    if (!current || countOnly_) {
        parentsFirst_.clear();
        drawOrder_.clear();
        if (root.visible_) gather(root);
        root_ = &root;
        version_ = Node::s_shapeVersion;
        countOnly_ = false;
    }
    if (drawOrder_.empty()) return;
    root.worldTransform();
    for (std::size_t i = 1, n = parentsFirst_.size(); i < n; ++i) {
        const Node* node = parentsFirst_[i];
        node->composeWorld(node->parent_->world_, node->parent_->worldStamp_);
    }
    for (const Node* node : drawOrder_) {
        renderer.visitNode(*node, node->world_);
        node->draw(renderer, node->world_);
    }
}

}  // namespace eng
