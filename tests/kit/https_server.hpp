/*
 * Signs a throwaway certificate, hands its public half to the client as a file and keeps the key
 * for a TLS context. Construction runs in that order, and the listener starts last, so a
 * connection finds the certificate and context ready. Per connection the listener's callback does
 * the handshake, reads one request up to its blank line, records the request line, then sends one
 * answer and closes the TLS session. The test and the serving code share the answer queue and the
 * request lines, both under one mutex.
 */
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

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <kit/loopback.hpp>

namespace zarn_3d::test {

// A fresh P-256 key and a certificate for 127.0.0.1 signed by itself.
struct TestCertificate {
  std::string key_pem;
  std::string cert_pem;

  static TestCertificate make() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) throw std::runtime_error("cannot make a test key");
    X509* cert = X509_new();
    // X.509 counts versions from zero, so 2 means version 3, the one that allows the extensions
    // below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day from now, so a small clock difference does not reject it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject here. Its public key must already be set, because
    // the "hash" key identifier is computed from it.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // Clients match an IP address against the subject alternative name. CA:TRUE and keyCertSign
    // let the certificate be its own trust root, and digitalSignature lets it sign handshakes.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                              std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"},
                              std::pair{NID_subject_key_identifier, "hash"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers every field and extension set above.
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
    // The data still belongs to the BIO, so it is copied before the BIO is freed.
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

  explicit HttpsServer(const std::filesystem::path& dir)
      : certificate_(TestCertificate::make()), ca_file_(write_ca(dir, certificate_)), ctx_(make_context(certificate_)) {}
  ~HttpsServer() {
    // The listener must go before the context is freed, since its callback makes sessions from
    // ctx_; members would otherwise be destroyed only after this body.
    listener_.reset();
    SSL_CTX_free(ctx_);
  }
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  // The newest answer stays queued after use: script A, take a request, then script B, and the
  // next request still gets A, the one after it B.
  void answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    answers_.push_back(Answer{status, std::move(body)});
  }

  std::uint16_t port() const { return listener_->port(); }
  std::string host() const { return "127.0.0.1:" + std::to_string(port()); }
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
  static std::filesystem::path write_ca(const std::filesystem::path& dir, const TestCertificate& certificate) {
    auto file = dir / "test-ca.pem";
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // path is returned.
    std::ofstream(file, std::ios::binary) << certificate.cert_pem;
    return file;
  }

  static SSL_CTX* make_context(const TestCertificate& certificate) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    BIO* key_bio = BIO_new_mem_buf(certificate.key_pem.data(), static_cast<int>(certificate.key_pem.size()));
    BIO* cert_bio = BIO_new_mem_buf(certificate.cert_pem.data(), static_cast<int>(certificate.cert_pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
    X509* cert = PEM_read_bio_X509(cert_bio, nullptr, nullptr, nullptr);
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_use_PrivateKey(ctx, key);
    // The context holds its own references, so the local ones are released here.
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(key_bio);
    BIO_free(cert_bio);
    return ctx;
  }

  void serve_one(int fd) {
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        // A client that stops early still has what it sent recorded and uses up an answer; a
        // failed handshake does neither.
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      {
        // Recorded before the answer goes, so a client that has its answer
        // sees its request counted.
        std::lock_guard lock(mutex_);
        request_lines_.push_back(request.substr(0, request.find("\r\n")));
      }
      // Called after the block above has released the mutex, which next_answer locks again. A body
      // of "line\n" gives Content-Length 5.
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
    // OpenSSL's error queue is per thread, so leftovers from this connection could mislead a later
    // one.
    ERR_clear_error();
  }

  Answer next_answer() {
    std::lock_guard lock(mutex_);
    // With nothing scripted, requests get an empty 404.
    if (answers_.empty()) return Answer{404, ""};
    Answer a = answers_.front();
    if (answers_.size() > 1) answers_.pop_front();
    return a;
  }

  // Declared before the file path and the context, whose initialisers read it.
  TestCertificate certificate_;
  std::filesystem::path ca_file_;
  SSL_CTX* ctx_ = nullptr;
  mutable std::mutex mutex_;
  std::deque<Answer> answers_;
  std::vector<std::string> request_lines_;
  // Last: its thread goes before what it serves with.
  std::optional<LoopbackListener> listener_{std::in_place, "127.0.0.1", 0, false, [this](int fd) { serve_one(fd); }};
};

}  // namespace zarn_3d::test
