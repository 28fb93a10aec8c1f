#include "platform/web/fetch/FetchTransport.h"

#include <emscripten/fetch.h>

#include <cstring>

// fetch_library.js
extern "C" {
int commando_fetch_address_ok(const char* address);
void commando_fetch_abort(unsigned int id);
}

namespace platform::web {

struct FetchTransport::Transfer {
  TransferId id = 0;
  WebLimits limits;
  emscripten_fetch_t* fetch = nullptr;  // null once closed
  bool finished = false;
  bool tooLarge = false;  // noted by a progress callback, acted on at the next poll
  bool cancelled = false;
  bool closing = false;  // we are closing it: the callback that closing calls reports nothing
  TransferResult result;
};

namespace {

std::string tooLargeError(const WebLimits& limits) {
  return "the reply is larger than " + std::to_string(limits.maxReplyBytes) + " bytes";
}

void finish(emscripten_fetch_t* fetch, bool transferred) {
  auto* t = static_cast<FetchTransport::Transfer*>(fetch->userData);
  if (t->closing) return;
  t->fetch = nullptr;
  t->closing = true;
  if (t->cancelled || t->finished) {
    emscripten_fetch_close(fetch);
    return;
  }
  t->finished = true;
  t->result.id = t->id;
  t->result.status = fetch->status;
  const auto bytes = static_cast<std::size_t>(fetch->numBytes);
  if (!transferred || fetch->status == 0) {
    t->result.error = fetch->status == 0 ? "no reply (network error, time-out or a refused cross-origin request)"
                                         : "HTTP " + std::to_string(fetch->status);
  } else if (bytes > t->limits.maxReplyBytes || t->tooLarge) {
    t->result.error = tooLargeError(t->limits);
  } else if (fetch->status < 200 || fetch->status > 299) {
    t->result.error = "HTTP " + std::to_string(fetch->status);
  } else {
    t->result.ok = true;
    t->result.body.assign(fetch->data, bytes);
  }
  emscripten_fetch_close(fetch);
}

void onSuccess(emscripten_fetch_t* fetch) { finish(fetch, true); }
void onError(emscripten_fetch_t* fetch) { finish(fetch, false); }

void onProgress(emscripten_fetch_t* fetch) {
  auto* t = static_cast<FetchTransport::Transfer*>(fetch->userData);
  // The announced length, or what has come so far.
  if (fetch->totalBytes > t->limits.maxReplyBytes || fetch->dataOffset + fetch->numBytes > t->limits.maxReplyBytes)
    t->tooLarge = true;
}

// Closes a fetch of ours. A running one has its browser request stopped first (closing alone
// would free the fetch under a request that still calls back with it); emscripten_fetch_close
// then calls its error callback before it returns, which `closing` silences.
void closeFetch(FetchTransport::Transfer& t) {
  if (!t.fetch || t.closing) return;
  t.closing = true;
  emscripten_fetch_t* fetch = t.fetch;
  t.fetch = nullptr;
  commando_fetch_abort(fetch->id);
  emscripten_fetch_close(fetch);
}

}  // namespace

FetchTransport::FetchTransport() = default;

FetchTransport::~FetchTransport() {
  for (auto& [id, t] : transfers_) {
    t->cancelled = true;
    closeFetch(*t);
  }
}

TransferId FetchTransport::start(const std::string& url, const WebLimits& limits) {
  auto t = std::make_unique<Transfer>();
  t->id = ++last_;
  t->limits = limits;
  Transfer* raw = t.get();
  transfers_.emplace(raw->id, std::move(t));
  if (!commando_fetch_address_ok(url.c_str())) {
    raw->finished = true;
    raw->result = {raw->id, false, 0, "the browser cannot open the address " + url, {}};
    return raw->id;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  // Straight to the network: never a reply kept in IndexedDB under the address.
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs = static_cast<unsigned long>(limits.totalTimeoutSeconds * 1000);
  attr.userData = raw;
  attr.onsuccess = onSuccess;
  attr.onerror = onError;
  attr.onprogress = onProgress;
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
  // A request the browser refuses at once has called back (and been closed) already.
  if (!raw->closing) raw->fetch = fetch;
  if (!fetch && !raw->finished) {
    raw->finished = true;
    raw->result = {raw->id, false, 0, "the browser refused the request", {}};
  }
  return raw->id;
}

void FetchTransport::cancel(TransferId id) {
  const auto found = transfers_.find(id);
  if (found == transfers_.end()) return;
  Transfer& t = *found->second;
  t.cancelled = true;
  // Closing a running fetch calls its error callback before it returns; the flag keeps
  // that from reporting anything.
  closeFetch(t);
  transfers_.erase(found);
}

std::vector<TransferResult> FetchTransport::poll() {
  std::vector<TransferResult> out;
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    Transfer& t = *it->second;
    if (!t.finished && t.tooLarge && t.fetch) {
      t.cancelled = true;
      closeFetch(t);
      t.finished = true;
      t.result = {t.id, false, 0, tooLargeError(t.limits), {}};
    }
    if (!t.finished) {
      ++it;
      continue;
    }
    out.push_back(std::move(t.result));
    it = transfers_.erase(it);
  }
  return out;
}

}  // namespace platform::web
