#include "engine/Action.h"

#include "engine/Actions.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"

#include <algorithm>

namespace eng {

// --- Action ---------------------------------------------------------------------

void Action::startWithTarget(Node* target) {
    target_ = target;
    stopped_ = false;
}

void Action::stop() { stopped_ = true; }

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    finished_ = false;
    quiet_ = {};
}

void FiniteTimeAction::learnQuiet(double t) {
    ActionQuiet q;
    if (s_skipQuiet && !finished_ && !stopped_) {
        q = quiet();
        if (q.until > t) q.until = std::min(q.until, justBefore(duration_ - kTimeEpsilon));
        if (!(q.until > t)) q = {};
    }
    quiet_ = q;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    performed_ = false;
}

void ActionInstant::advanceTo(double) {
    if (finished_) return;
    finished_ = true;
    if (!performed_) {
        performed_ = true;
        perform();
    }
}

// --- ActionManager ----------------------------------------------------------------

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { clear(); }

void ActionManager::add(Action* action, Node* target) {
    if (!action || !target) return;
    if (action->isStarted() && !action->isDone() && !action->isStopped()) {
        log("action: runAction of an action that is already running (ignored)");
        return;
    }
    for (const std::vector<Entry>* list : {&entries_, &added_})
        for (const Entry& e : *list)
            if (e.action == action && !e.removed()) {
                log("action: runAction of an action that is already running (ignored)");
                return;
            }
    action->retain();
    target->retain();
    ++target->actionCount_;
    const Drive drive = action->kind() == Action::Kind::Forever  ? Drive::Forever
                        : action->kind() == Action::Kind::Finite ? Drive::Finite
                                                                 : Drive::Other;
    (stepping_ ? added_ : entries_).push_back(Entry{action, target, drive});
    action->startWithTarget(target);
}

void ActionManager::remove(Action* action) {
    if (!action) return;
    auto stopIn = [&](std::vector<Entry>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].action == action && !list[i].removed()) {
                markRemoved(list[i]);
                action->stop();
                return true;
            }
        }
        return false;
    };
    if (!stopIn(entries_)) stopIn(added_);
    if (!stepping_) compact();
}

void ActionManager::removeAllFor(Node* target) {
    if (!target) return;
    // Stopping may run code that adds or removes entries: walk by index. The
    // walk ends once the target has no live entry left: those it has not
    // reached are none of its own, and only stopping one of its own could
    // start another.
    for (std::vector<Entry>* list : {&entries_, &added_}) {
        for (std::size_t i = 0; i < list->size() && target->actionCount_ != 0; ++i) {
            Entry& e = (*list)[i];
            if (e.target == target && !e.removed()) {
                markRemoved(e);
                e.action->stop();
            }
        }
    }
    if (!stepping_) compact();
}

void ActionManager::removeByTag(Node* target, int tag, bool all) {
    auto stopIn = [&](std::vector<Entry>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            Entry& e = list[i];
            if (e.target == target && !e.removed() && e.action->getTag() == tag) {
                markRemoved(e);
                e.action->stop();
                if (!all) return true;
            }
        }
        return false;
    };
    if (!stopIn(entries_)) stopIn(added_);
    if (!stepping_) compact();
}

Action* ActionManager::getByTag(const Node* target, int tag) const {
    for (const std::vector<Entry>* list : {&entries_, &added_})
        for (const Entry& e : *list)
            if (e.target == target && !e.removed() && e.action->getTag() == tag) return e.action;
    return nullptr;
}

std::size_t ActionManager::size() const {
    std::size_t n = 0;
    for (const std::vector<Entry>* list : {&entries_, &added_})
        for (const Entry& e : *list)
            if (!e.removed()) ++n;
    return n;
}

void ActionManager::step(double dt, const bool& halt) {
    const bool* outer = halt_;
    const bool wasStepping = stepping_;
    halt_ = &halt;
    stepping_ = true;
    if (dt >= 0) stepEntries<true>(dt, halt);
    else stepEntries<false>(dt, halt);
    stepping_ = wasStepping;
    halt_ = outer;
    if (!stepping_) compact();
}

template <bool Forward>
void ActionManager::stepEntries(double dt, const bool& halt) {
    // No retain around a step: while stepping, a removed entry is only
    // marked, and its references are dropped by compact() after the step, so
    // every action and target of the list lives until then. Nor does the
    // list grow (add() puts what starts aside in added_): its entries stay
    // where they are.
    for (Entry *e = entries_.data(), *end = e + entries_.size(); e != end && !halt; ++e) {
        // A removed entry's target lives until compact(): reading it is safe.
        Node* target = e->target;
        if (!target->isRunning()) continue;
        Action* action = e->action;
        const Drive drive = e->drive;
        if (drive == Drive::Forever) {
            auto* forever = static_cast<RepeatForever*>(action);
            if (Forward) forever->stepForward(dt, target);
            else forever->step(dt);
            continue;
        }
        bool done;
        if (drive == Drive::Finite) {
            auto* timed = static_cast<FiniteTimeAction*>(action);
            if (Forward) timed->stepForward(dt);
            else timed->step(dt);
            done = timed->isDone();
        } else if (drive == Drive::Other) {
            action->step(dt);
            done = action->isDone();
        } else {
            continue;   // removed
        }
        if (done && !e->removed()) {
            markRemoved(*e);
            action->stop();
        }
    }
}

void ActionManager::compactRemoved() {
    // Those started during the step join the list, after the others.
    if (!added_.empty()) {
        entries_.insert(entries_.end(), added_.begin(), added_.end());
        added_.clear();
    }
    if (!anyRemoved_) return;
    anyRemoved_ = false;
    // The dead are moved out before any is released: releasing may destroy
    // nodes, whose destructors call back in here (and find spare_ empty).
    std::vector<Entry> dead;
    dead.swap(spare_);
    std::size_t kept = 0;
    for (const Entry& e : entries_) {
        if (e.removed()) dead.push_back(e);
        else entries_[kept++] = e;
    }
    entries_.resize(kept);
    for (Entry& e : dead) {
        e.action->release();
        e.target->release();
    }
    dead.clear();
    if (dead.capacity() > spare_.capacity()) spare_.swap(dead);
}

void ActionManager::clear() {
    for (std::vector<Entry>* list : {&entries_, &added_}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            Entry& e = (*list)[i];
            if (!e.removed()) {
                markRemoved(e);
                e.action->stop();
            }
        }
    }
    if (!stepping_) compact();
}

}  // namespace eng
