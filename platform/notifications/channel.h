// Carries short messages to every listening process of the machine, without a daemon.
//
// Each listener has a socket in its user's own folder (OwnFolderIn of folders.h) of a sticky folder
// that all users share; that one is the system's, because the owner of a folder could silence
// everyone in it. Since nobody else can fill a user's folder, a sender tries only so many sockets
// in each, however many a stranger leaves in theirs, and gives up on the rest after a quarter of a
// second. Each message is a connection of its own. The kernel queues thousands of those in order,
// so a sender never waits for a listener.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/files/file.h"

namespace lumivane {

inline constexpr size_t kLongestMessage = 4096;

// Listeners that are gone, or hopelessly behind, miss the message. The sockets of the user's own
// processes that have ended are removed, also those of processes killed before they listened;
// nobody else's are.
void Broadcast(const std::string& folderPath, ByteView message);

class Listener {
 public:
  // Messages are kept for the listener from here on. Throws kCMAccessRefused when another user has
  // taken the name of the user's folder.
  explicit Listener(const std::string& folderPath);

  // Waits for a message, which may be anyone's. Nothing once the socket has been taken away.
  std::optional<Bytes> Next();

 private:
  std::optional<Bytes> TakeArrived();
  void Accept();

  File socket_;
  std::deque<File> senders_;  // Connected but not yet heard, the oldest first.
};

}  // namespace lumivane
