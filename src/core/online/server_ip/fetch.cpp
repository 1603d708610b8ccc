// The one HTTPS GET of the address lookup, through libcurl.

#include <zarn_3d/core/online/server_ip.hpp>

#include <mutex>

#include <curl/curl.h>

#include <zarn_client/unicode.hpp>

namespace zarn_3d::server_ip {

namespace {

struct Transfer {
  std::string body;
  bool cut = false;
  std::stop_token stop;
};

std::size_t take_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  const std::size_t room = most_body_bytes - t.body.size();
  if (n > room) {
    // Returning short ends the transfer; what was taken is kept.
    t.body.append(data, room);
    t.cut = true;
    return room;
  }
  t.body.append(data, n);
  return n;
}

int check_stop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stop.stop_requested() ? 1 : 0;
}

struct Easy {
  CURL* handle = curl_easy_init();
  ~Easy() {
    if (handle) curl_easy_cleanup(handle);
  }
};

}  // namespace

std::expected<Fetched, std::string> fetch_text(const std::string& url, const std::optional<std::filesystem::path>& ca_file,
                                               std::chrono::milliseconds timeout, std::stop_token stop) {
  static std::once_flag curl_ready;
  std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  Easy easy;
  if (!easy.handle) return std::unexpected(std::string("cannot start an HTTPS client"));
  CURL* h = easy.handle;
  Transfer t;
  t.stop = std::move(stop);
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (ca_file) curl_easy_setopt(h, CURLOPT_CAINFO, ca_file->c_str());
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  // Worker threads must not take signals for name look-ups.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "zarn-3d");
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &take_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &check_stop);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

  const CURLcode done = curl_easy_perform(h);
  if (done != CURLE_OK && !(done == CURLE_WRITE_ERROR && t.cut)) {
    return std::unexpected(std::string(error[0] ? error : curl_easy_strerror(done)));
  }
  Fetched fetched;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &fetched.status);
  fetched.cut = t.cut;
  fetched.text = zarn_client::unicode::from_utf8_lossy(
      zarn_client::ByteView(reinterpret_cast<const std::uint8_t*>(t.body.data()), t.body.size()));
  return fetched;
}

}  // namespace zarn_3d::server_ip
