#include "base/ReplyWait.h"

namespace {

thread_local ReplyWaitWatch* t_watch = nullptr;

}  // namespace

ReplyWaitWatch* CurrentReplyWaitWatch() { return t_watch; }

bool ReplyWaitsCancelled() { return t_watch && t_watch->Cancelled(); }

ReplyWaitWatchScope::ReplyWaitWatchScope(ReplyWaitWatch* watch) : previous_(t_watch) { t_watch = watch; }

ReplyWaitWatchScope::~ReplyWaitWatchScope() { t_watch = previous_; }
