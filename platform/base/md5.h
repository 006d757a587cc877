// The MD5 digest, which names things here and guards nothing.
#pragma once

// These calls need no start-up and cannot be switched off by the system's cryptographic policy, as
// their successors can.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <array>

#include "platform/base/bytes.h"

namespace lumivane {

using MD5Digest = std::array<uint8_t, MD5_DIGEST_LENGTH>;

class MD5Hasher {
 public:
  MD5Hasher() { MD5_Init(&context_); }

  MD5Hasher& Add(ByteView bytes) {
    MD5_Update(&context_, bytes.data(), bytes.size());
    return *this;
  }

  // Of all that was added. The hasher is spent afterwards.
  MD5Digest Finish() {
    MD5Digest digest;
    MD5_Final(digest.data(), &context_);
    return digest;
  }

 private:
  MD5_CTX context_;
};

}  // namespace lumivane
