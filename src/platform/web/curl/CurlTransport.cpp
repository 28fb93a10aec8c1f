/*
 * Runs GETs on one libcurl multi handle. start() sets up an easy handle and adds it to the set;
 * poll() drives the set, during which curl hands body bytes to collect(), and then turns each
 * finished transfer into a TransferResult and removes it. curl keeps raw pointers into the
 * Transfer (write target, error buffer, private data), so a Transfer must keep its address until
 * its easy handle is cleaned up; holding it by unique_ptr ensures that when it moves into the map.
 */
#include "platform/web/curl/CurlTransport.h"

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace platform::web {

struct CurlTransport::Transfer {
  TransferId id = 0;
  CURL* easy = nullptr;
  std::string body;
  std::size_t maxBytes = 0;
  // Set by collect() so that poll() can name the size cap as the reason instead of curl's write
  // error.
  bool overCap = false;
  char error[CURL_ERROR_SIZE] = {};
};

namespace {

CURLM* multiOf(void* m) { return static_cast<CURLM*>(m); }

// Rounds to the nearest millisecond: 0.25 s gives 250.5, cut to 250. The added half keeps a
// product just below a whole number from losing a millisecond.
long milliseconds(double seconds) { return static_cast<long>(seconds * 1000 + 0.5); }

}  // namespace

// The reply grows only up to the cap; returning short makes curl end the transfer there.
std::size_t CurlTransport::collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // A body of exactly the cap passes: with 2097152 allowed and 2097000 held, 152 more bytes are
  // kept, while 153 fail the transfer.
  if (transfer->body.size() + bytes > transfer->maxBytes) {
    transfer->overCap = true;
    return 0;
  }
  transfer->body.append(data, bytes);
  return bytes;
}

CurlTransport::CurlTransport() {
  // The global set-up belongs to the process, not to one transport, so later transports skip it.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  if (!multi_) throw std::runtime_error("libcurl: cannot create a transfer set");
}

CurlTransport::~CurlTransport() {
  // Each easy handle leaves the set before its own clean-up, and the set goes last, as libcurl
  // requires.
  for (auto& [id, t] : transfers_) {
    curl_multi_remove_handle(multiOf(multi_), t->easy);
    curl_easy_cleanup(t->easy);
  }
  curl_multi_cleanup(multiOf(multi_));
}

TransferId CurlTransport::start(const std::string& url, const WebLimits& limits) {
  auto t = std::make_unique<Transfer>();
  // Ids begin at 1, which leaves 0 for handles with no transfer.
  t->id = ++last_;
  t->maxBytes = limits.maxReplyBytes;
  t->easy = curl_easy_init();
  if (!t->easy) throw std::runtime_error("libcurl: cannot create a transfer");
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, limits.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(limits.connectTimeoutSeconds));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(limits.totalTimeoutSeconds));
  // Stops a reply whose announced length is over the cap; collect() catches those that announce
  // none.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxReplyBytes));
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // The machine's own services are never reached through a proxy.
  curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  if (curl_multi_add_handle(multiOf(multi_), e) != CURLM_OK) {
    curl_easy_cleanup(e);
    throw std::runtime_error("libcurl: cannot start a transfer");
  }
  // Copied out first, because t is null after the move into the map.
  const TransferId id = t->id;
  transfers_[id] = std::move(t);
  return id;
}

void CurlTransport::remove(Transfer& transfer) {
  curl_multi_remove_handle(multiOf(multi_), transfer.easy);
  curl_easy_cleanup(transfer.easy);
  transfers_.erase(transfer.id);
}

void CurlTransport::cancel(TransferId id) {
  if (auto it = transfers_.find(id); it != transfers_.end()) remove(*it->second);
}

std::vector<TransferResult> CurlTransport::poll() {
  std::vector<TransferResult> out;
  if (transfers_.empty()) return out;
  int running = 0;
  curl_multi_perform(multiOf(multi_), &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multiOf(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    if (!t) continue;
    TransferResult r;
    r.id = t->id;
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    const CURLcode code = message->data.result;
    // Tested before the general error: a short return from collect() also ends as a curl error,
    // which would hide the real reason.
    if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = "the reply is larger than " + std::to_string(t->maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
      // The buffer has the more specific text when curl filled it in; otherwise the code's general
      // description serves.
      r.error = t->error[0] ? t->error : curl_easy_strerror(code);
    } else if (status < 200 || status > 299) {
      r.error = "HTTP status " + std::to_string(status);
    } else {
      r.ok = true;
      r.body = std::move(t->body);
    }
    out.push_back(std::move(r));
    // Must come last: it frees the Transfer and ends the life of the curl message, so everything
    // needed is in r by now.
    remove(*t);
  }
  return out;
}

void CurlTransport::waitForTraffic(int milliseconds) {
  if (!transfers_.empty()) curl_multi_poll(multiOf(multi_), nullptr, 0, milliseconds, nullptr);
}

}  // namespace platform::web
