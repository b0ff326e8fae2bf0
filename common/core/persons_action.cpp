/*
 * Keeps open PersonsAction objects as a stack linked through outer_, with `current` the innermost.
 * The static queries read `current` and give -1, None or false when none is open. Painting counts
 * nesting depth, so nested paints still count as painting.
 */
#include "common/core/persons_action.h"

#include <QThread>

#include "platform/table/table.h"

namespace zintu::common {

namespace {

PersonsAction* current = nullptr;
int paintDepth = 0;

}  // namespace

int eventLoopLevel()
{
    const QThread* thread = QThread::currentThread();
    // 0 when there is no current QThread.
    return thread != nullptr ? thread->loopLevel() : 0;
}

// Pushes this action and snapshots the commit count for changeStored.
PersonsAction::PersonsAction(int loopLevel)
    : outer_(current), loopLevel_(loopLevel), committedAtStart_(platform::committedWrites())
{
    current = this;
}

// Pops; actions must end in reverse order of their start.
PersonsAction::~PersonsAction() { current = outer_; }

bool PersonsAction::open() { return current != nullptr; }

int PersonsAction::loopLevel() { return current != nullptr ? current->loopLevel_ : -1; }

PersonsAction::Answer PersonsAction::answer() { return current != nullptr ? current->answer_ : Answer::None; }

void PersonsAction::answered(bool yes)
{
    if (current != nullptr) current->answer_ = yes ? Answer::Yes : Answer::No;
}

bool PersonsAction::changeStored()
{
    return current != nullptr && platform::committedWrites() != current->committedAtStart_;
}

Painting::Painting() { ++paintDepth; }
Painting::~Painting() { --paintDepth; }
bool Painting::now() { return paintDepth > 0; }

}  // namespace zintu::common
