#pragma once
// Unpacking of compressed HTTP bodies on zlib: the gzip unpacker of the results channel and
// the undoing of a response's Content-Encoding. Inflated output is bounded: a body that
// would unpack past kMaxInflatedBytes is refused whole, never cut.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace net {

inline constexpr int64_t kMaxInflatedBytes = int64_t(64) * 1024 * 1024;

// Unpacks a gzip stream in place and answers true. Only an array of more than 10 bytes
// starting 1F 8B 08 is tried; anything unsuitable, damaged, cut short or inflating past
// maxBytes leaves the array unchanged and answers false. Never throws.
bool GzipDecompress(QByteArray& bytes, int64_t maxBytes = kMaxInflatedBytes);

// Undoes a Content-Encoding: "gzip" / "x-gzip", "deflate" (zlib-wrapped or raw), "identity"
// or none pass the body through. Tokens are read case-insensitively, several applied in
// order are undone in reverse. False (body unchanged, *error set) for an unknown coding or
// a body that does not unpack within maxBytes.
bool DecodeContentEncoding(QByteArray& body, QByteArrayView encoding, QString* error = nullptr,
                           int64_t maxBytes = kMaxInflatedBytes);

}  // namespace net
