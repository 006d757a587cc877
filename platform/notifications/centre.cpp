/*
 * Keeps the observers of both centres in one table under a mutex and calls their handlers. A local
 * notice runs them on the posting thread. A distributed one is broadcast as JSON, and a background
 * thread in each listening process, the sender's own included, receives it and delivers it there.
 * Each running handler is listed, so that removing an observer can wait for it to return.
 */
#include "platform/notifications/centre.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/background_thread.h"
#include "platform/base/fork_handlers.h"
#include "platform/base/immortal.h"
#include "platform/base/status.h"
#include "platform/folders/folders.h"
#include "platform/notifications/channel.h"
#include "platform/objects/json.h"
#include "platform/objects/values.h"

namespace lumivane {
namespace {

constexpr std::string_view kNameKey = "Name";
constexpr std::string_view kPayloadKey = "Payload";

struct Observer {
  PXNoticeCentre centre;
  std::optional<std::string> name;
  PXNoticeHandler handler;
  void* refCon;
  bool isProgramsListener = false;  // one of the program's on the distributed centre
};

class Centres {
 public:
  static Centres& Shared() {
    static Immortal<Centres> centres;
    HandleForks(ForkStage::kNotices, kForkHandlers);
    return *centres;
  }

  // IDs start at 1, which leaves 0 to mean no observer. They only rise, so the map's order is the
  // order of registration.
  PXObserverID Add(Observer observer) {
    const std::lock_guard lock(mutex_);
    observers_.emplace(++lastID_, std::move(observer));
    return lastID_;
  }

  // Erasing first keeps new calls from starting; the wait then lasts until handlers running on
  // other threads have returned, after which they no longer use the refCon. Calls on this thread
  // are left out, or a handler that removes its own observer would wait for itself. The caller
  // must not hold a lock that the handler needs.
  void Remove(PXObserverID id) {
    std::unique_lock lock(mutex_);
    observers_.erase(id);
    callEnded_.wait(lock, [&] {
      return std::ranges::none_of(
          calls_, [&](const Call& call) { return call.observer == id && !IsOwn(call); });
    });
  }

  // Handlers run unlocked, and may add and remove observers.
  void Deliver(PXNoticeCentre centre, const char* name, PXDictionary* payload) {
    std::unique_lock lock(mutex_);
    // Observers that handlers add during this delivery get higher IDs and are passed over, so a
    // handler that adds another each time cannot keep the loop going.
    const PXObserverID newest = lastID_;
    for (auto next = observers_.begin(); next != observers_.end() && next->first <= newest;) {
      const PXObserverID id = next->first;
      const Observer& observer = next->second;
      if (observer.centre == centre && (!observer.name || *observer.name == name)) {
        // Copied because the observer may be erased once the mutex is released.
        const PXNoticeHandler handler = observer.handler;
        void* refCon = observer.refCon;
        // Listed before unlocking, so that Remove cannot miss it. A list keeps this iterator valid
        // while other threads add and erase their calls.
        const auto call = calls_.insert(calls_.end(), {id, std::this_thread::get_id()});
        lock.unlock();
        // An exception must not skip the erasure below, or Remove would wait for this call for
        // ever.
        Guarded([&] { handler(name, payload, refCon); });
        lock.lock();
        calls_.erase(call);
        callEnded_.notify_all();
      }
      // The entry may be gone by now, so the search goes by ID: if 2 is removed while the handler
      // of 1 runs, 3 comes next.
      next = observers_.upper_bound(id);
    }
  }

  void Listen() {
    std::string folder = SharedMemoryFolder();
    const std::lock_guard lock(mutex_);
    if (folder == listeningIn_) return;
    // The listener is made on the calling thread, so a failure reaches the caller, and
    // `listeningIn_` stays unchanged for the next call to try again.
    StartBackgroundThread([this, listener = std::make_shared<Listener>(folder)] {
      for (bool open = true; open;) Guarded([&] { open = Receive(*listener); });
    });
    listeningIn_ = std::move(folder);
  }

 private:
  struct Call {
    PXObserverID observer;
    std::thread::id thread;
  };

  static bool IsOwn(const Call& call) { return call.thread == std::this_thread::get_id(); }

  // False only when the listener has ended. A message without a name is dropped and listening goes
  // on.
  bool Receive(Listener& listener) {
    const auto text = listener.Next();
    if (!text) return false;
    const Ref<PXDictionary> message = ParseJSON(*text);
    if (const auto* name = message ? message->FindAs<PXString>(kNameKey) : nullptr) {
      Deliver(kPXDistributedCentre, name->UTF8().c_str(),
              message->FindAs<PXDictionary>(kPayloadKey));
    }
    return true;
  }

  // The other threads have stayed behind, and so has any wait of theirs, which a condition would
  // otherwise count for ever. The program's listeners are the parent's: the child hears nothing
  // of the other processes until it asks.
  void ContinueAsChild() {
    listeningIn_.clear();
    std::erase_if(calls_, [](const Call& call) { return !IsOwn(call); });
    std::erase_if(observers_, [](const auto& entry) { return entry.second.isProgramsListener; });
    std::construct_at(&callEnded_);
    mutex_.unlock();
  }

  static const ForkHandlers kForkHandlers;

  std::mutex mutex_;
  std::map<PXObserverID, Observer> observers_;
  PXObserverID lastID_ = 0;
  std::list<Call> calls_;  // The handlers that are running.
  std::condition_variable callEnded_;
  std::string listeningIn_;
};

// The listening thread must not hold the mutex while the program forks.
constinit const ForkHandlers Centres::kForkHandlers = {[] { Shared().mutex_.lock(); },
                                                       [] { Shared().mutex_.unlock(); },
                                                       [] { Shared().ContinueAsChild(); }};

}  // namespace

void PostNotice(PXNoticeCentre centre, const char* name, const Ref<PXDictionary>& payload) {
  if (centre == kPXLocalCentre) return Centres::Shared().Deliver(centre, name, payload.get());

  const auto message = MakeObject<PXDictionary>();
  message->Put(kNameKey, MakeString(name));
  // A null payload leaves the key out, since Put stores no nulls.
  message->Put(kPayloadKey, payload);
  const std::string text = WriteJSON(*message);
  Attempt([&] { Broadcast(SharedMemoryFolder(), ViewBytes(text)); });
}

namespace {

PXObserverID Observe(Observer observer, const char* name) {
  if (name != nullptr) observer.name = name;
  return Centres::Shared().Add(std::move(observer));
}

}  // namespace

PXObserverID ObservePassively(PXNoticeCentre centre, const char* name, PXNoticeHandler handler,
                              void* refCon) {
  return Observe({centre, std::nullopt, handler, refCon}, name);
}

}  // namespace lumivane

using namespace lumivane;

CMStatus PXObserveNotices(PXNoticeCentre centre, const char* name, PXNoticeHandler handler,
                          void* refCon, PXObserverID* observer) {
  SetIfWanted(observer, 0);
  if (handler == nullptr) return kCMBadParameter;
  if (centre != kPXLocalCentre && centre != kPXDistributedCentre) return kCMBadParameter;
  return Guarded([&] {
    const bool listens = centre == kPXDistributedCentre;
    // Comes before the observer is added, so that a failure to listen leaves none behind and the
    // ID at 0.
    if (listens) Centres::Shared().Listen();
    SetIfWanted(observer, Observe({centre, std::nullopt, handler, refCon, listens}, name));
  });
}

void PXStopObserving(PXObserverID observer) {
  Guarded([&] { Centres::Shared().Remove(observer); });
}
