#include "platform/notifications/channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/base/status.h"
#include "platform/files/catalog.h"
#include "platform/files/trust.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

constexpr char kSocketPrefix[] = "lumivane-listener-";
constexpr mode_t kSocketMode = 0666;
constexpr size_t kMostSilentSenders = 32;
constexpr auto kPauseWithoutDescriptors = std::chrono::milliseconds(50);
// Far more processes than a user runs at once; sockets that a user leaves beyond these cost the
// others nothing.
constexpr size_t kMostItemsPerUser = 256;
// However full the shared folder, a post gives up on the listeners it has not reached by then.
constexpr auto kLongestPost = std::chrono::milliseconds(250);
// A socket keeps its hidden name only from its binding to its listening, a moment; one that has
// kept it longer belongs to a process killed in between.
constexpr std::chrono::seconds kLongestHidden{60};

using Clock = std::chrono::steady_clock;

// Others can swap what the shared folder holds, so an item is looked at once and then reached
// through its descriptor. That also keeps addresses within the hundred bytes that a socket allows.
std::string PathOf(const File& file) {
  return "/proc/self/fd/" + std::to_string(file.Descriptor());
}

File OpenFolder(const std::string& path) {
  return File(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Not open unless `name` is the real folder of `user` in `shared`, which only they can fill.
File OpenUsersFolder(const File& shared, std::string_view name, uid_t user) {
  File folder(openat(shared.Descriptor(), std::string(name).c_str(),
                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.IsOpen() || !IsWritableOnlyBy(folder.Status(), user)) return {};
  return folder;
}

// Not open unless `name` is a socket, and not merely a link to one.
File FindSocket(const File& folder, std::string_view name) {
  File item(
      openat(folder.Descriptor(), std::string(name).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!item.IsOpen()) return item;
  const struct stat status = item.Status();
  return S_ISSOCK(status.st_mode) && status.st_nlink == 1 ? std::move(item) : File();
}

File NewSocket() { return File(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)); }

// For bind and connect.
template <class Call>
int AtAddress(Call call, const File& socket, const std::string& path) {
  sockaddr_un address{AF_UNIX, {}};
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  return call(socket.Descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

std::string UniqueName() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return kSocketPrefix + std::to_string(getpid()) + "-" + std::to_string(now.count());
}

std::string HiddenName(std::string_view name) { return "." + std::string(name); }

// Threads may still post while the process exits, so this keeps no string of its own.
bool IsHiddenSocketName(std::string_view name) {
  return name.starts_with('.') && name.substr(1).starts_with(kSocketPrefix);
}

bool IsLongHidden(const File& socket) {
  const struct stat status = socket.Status();
  const auto changed = std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec);
  return std::chrono::system_clock::now() - changed > kLongestHidden;
}

// A socket that refuses is that of a process that has ended. Only its user's processes remove it:
// nobody else can, and the administrator's are no exception.
void SendToListenersIn(const File& folder, bool isOwn, ByteView message, Clock::time_point end) {
  VisitFolder(PathOf(folder), kMostItemsPerUser, [&](std::string_view name) {
    if (isOwn && IsHiddenSocketName(name)) {
      const File hidden = FindSocket(folder, name);
      if (hidden.IsOpen() && hidden.IsOwn() && IsLongHidden(hidden)) {
        unlinkat(folder.Descriptor(), std::string(name).c_str(), 0);
      }
      return Clock::now() < end;
    }
    const File listener = name.starts_with(kSocketPrefix) ? FindSocket(folder, name) : File();
    if (listener.IsOpen()) {
      const File socket = NewSocket();
      if (AtAddress(connect, socket, PathOf(listener)) == 0) {
        send(socket.Descriptor(), message.data(), message.size(), MSG_NOSIGNAL);
      } else if (errno == ECONNREFUSED && isOwn && listener.IsOwn()) {
        unlinkat(folder.Descriptor(), std::string(name).c_str(), 0);
      }
    }
    return Clock::now() < end;
  });
}

}  // namespace

void Broadcast(const std::string& folderPath, ByteView message) {
  const Clock::time_point end = Clock::now() + kLongestPost;
  const File shared = OpenFolder(folderPath);
  if (!shared.IsOpen()) return;
  VisitFolder(PathOf(shared), SIZE_MAX, [&](std::string_view name) {
    if (const std::optional<uid_t> user = UserOfFolderName(name)) {
      const File folder = OpenUsersFolder(shared, name, *user);
      if (folder.IsOpen()) SendToListenersIn(folder, *user == geteuid(), message, end);
    }
    return Clock::now() < end;
  });
}

Listener::Listener(const std::string& folderPath) : socket_(NewSocket()) {
  CheckSystemCall(socket_.Descriptor());
  const File shared = OpenFolder(folderPath);
  CheckSystemCall(shared.Descriptor());
  OwnFolderIn(folderPath);
  const File folder = OpenUsersFolder(shared, UserFolderName(geteuid()), geteuid());
  Require(folder.IsOpen(), kCMAccessRefused);
  // Sending is what clears away the sockets of the user's processes that have ended.
  SendToListenersIn(folder, true, {}, Clock::now() + kLongestPost);

  // Until it listens, the socket would be taken for a dead one, so it has a hidden name.
  const std::string name = UniqueName();
  const std::string hidden = HiddenName(name);
  CheckSystemCall(AtAddress(bind, socket_, PathOf(folder) + "/" + hidden));
  const File node = FindSocket(folder, hidden);
  Require(node.IsOpen(), kCMAccessRefused);
  CheckSystemCall(chmod(PathOf(node).c_str(), kSocketMode));
  CheckSystemCall(listen(socket_.Descriptor(), SOMAXCONN));
  CheckSystemCall(renameat(folder.Descriptor(), hidden.c_str(), folder.Descriptor(), name.c_str()));
}

std::optional<Bytes> Listener::Next() {
  while (true) {
    if (auto message = TakeArrived()) return message;

    std::vector<pollfd> watched{{socket_.Descriptor(), POLLIN, 0}};
    for (const File& sender : senders_) watched.push_back({sender.Descriptor(), POLLIN, 0});
    poll(watched.data(), watched.size(), -1);
    if ((watched.front().revents & ~POLLIN) != 0) return std::nullopt;
    if (watched.front().revents != 0) Accept();
  }
}

// A thread has sent one message before it connects for the next, so asking the oldest connection
// first keeps its order, and a connection that stays silent holds nobody up.
std::optional<Bytes> Listener::TakeArrived() {
  uint8_t buffer[kLongestMessage];
  for (auto sender = senders_.begin(); sender != senders_.end();) {
    const ssize_t size = recv(sender->Descriptor(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (size < 0 && errno == EAGAIN) {
      ++sender;
      continue;
    }
    sender = senders_.erase(sender);
    if (size > 0) return Bytes(buffer, buffer + size);
  }
  return std::nullopt;
}

void Listener::Accept() {
  File sender(accept4(socket_.Descriptor(), nullptr, nullptr, SOCK_CLOEXEC));
  if (!sender.IsOpen()) return std::this_thread::sleep_for(kPauseWithoutDescriptors);
  if (senders_.size() == kMostSilentSenders) senders_.pop_front();
  senders_.push_back(std::move(sender));
}

}  // namespace lumivane
