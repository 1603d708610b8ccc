#pragma once

// A scripted HTTPS server on 127.0.0.1 for the address lookup's tests. Its
// key and self-signed certificate (for IP 127.0.0.1) are made when it
// starts and written as a PEM file the client trusts as its CA; the port is
// one the system hands out. Each request takes the next scripted answer;
// the last one answers every later request.
//
//   HttpsServer server(dir.path());
//   server.answer(200, "line\n");
//   how.web_host = server.host();  how.ca_file = server.ca_file();
//
// Links OpenSSL (OpenSSL::SSL).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace zarn_3d::test {

// A fresh P-256 key and a certificate for 127.0.0.1 signed by itself.
struct TestCertificate {
  std::string key_pem;
  std::string cert_pem;

  static TestCertificate make() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) throw std::runtime_error("cannot make a test key");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                              std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"},
                              std::pair{NID_subject_key_identifier, "hash"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    X509_sign(cert, key, EVP_sha256());

    TestCertificate out;
    out.key_pem = to_pem([&](BIO* bio) { PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
    out.cert_pem = to_pem([&](BIO* bio) { PEM_write_bio_X509(bio, cert); });
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
  }

 private:
  template <class F>
  static std::string to_pem(F write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
  }
};

class HttpsServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };

  explicit HttpsServer(const std::filesystem::path& dir) : certificate_(TestCertificate::make()) {
    ca_file_ = dir / "test-ca.pem";
    std::ofstream(ca_file_, std::ios::binary) << certificate_.cert_pem;

    ctx_ = SSL_CTX_new(TLS_server_method());
    BIO* key_bio = BIO_new_mem_buf(certificate_.key_pem.data(), static_cast<int>(certificate_.key_pem.size()));
    BIO* cert_bio = BIO_new_mem_buf(certificate_.cert_pem.data(), static_cast<int>(certificate_.cert_pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
    X509* cert = PEM_read_bio_X509(cert_bio, nullptr, nullptr, nullptr);
    SSL_CTX_use_certificate(ctx_, cert);
    SSL_CTX_use_PrivateKey(ctx_, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(key_bio);
    BIO_free(cert_bio);

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener_, 16) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    socklen_t size = sizeof at;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
    port_ = ntohs(at.sin_port);
    if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    thread_ = std::thread([this] { serve(); });
  }

  ~HttpsServer() {
    const char byte = 0;
    [[maybe_unused]] auto n = ::write(wake_[1], &byte, 1);
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
    SSL_CTX_free(ctx_);
  }
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  void answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    answers_.push_back(Answer{status, std::move(body)});
  }

  std::uint16_t port() const { return port_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::filesystem::path& ca_file() const { return ca_file_; }

  // Requests answered so far, and their request lines ("GET /path HTTP/1.1").
  std::size_t served() const {
    std::lock_guard lock(mutex_);
    return request_lines_.size();
  }
  std::vector<std::string> request_lines() const {
    std::lock_guard lock(mutex_);
    return request_lines_;
  }

 private:
  void serve() {
    // A client that hangs up early must not end the test process.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    for (;;) {
      pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents) return;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      serve_one(fd);
      ::close(fd);
    }
  }

  void serve_one(int fd) {
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      {
        // Recorded before the answer goes, so a client that has its answer
        // sees its request counted.
        std::lock_guard lock(mutex_);
        request_lines_.push_back(request.substr(0, request.find("\r\n")));
      }
      Answer a = next_answer();
      const std::string head = "HTTP/1.1 " + std::to_string(a.status) + " Scripted\r\nContent-Length: " +
                               std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n";
      const std::string whole = head + a.body;
      for (std::size_t at = 0; at < whole.size();) {
        const int n = SSL_write(ssl, whole.data() + at, static_cast<int>(whole.size() - at));
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ERR_clear_error();
  }

  Answer next_answer() {
    std::lock_guard lock(mutex_);
    if (answers_.empty()) return Answer{404, ""};
    Answer a = answers_.front();
    if (answers_.size() > 1) answers_.pop_front();
    return a;
  }

  TestCertificate certificate_;
  std::filesystem::path ca_file_;
  SSL_CTX* ctx_ = nullptr;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::deque<Answer> answers_;
  std::vector<std::string> request_lines_;
  std::thread thread_;
};

// A loopback port held bound but not listening: connecting to it is refused,
// and no other program can take it meanwhile.
class DeadPort {
 public:
  DeadPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t size = sizeof at;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size);
    port_ = ntohs(at.sin_port);
  }
  ~DeadPort() { ::close(fd_); }
  DeadPort(const DeadPort&) = delete;
  DeadPort& operator=(const DeadPort&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace zarn_3d::test
