/*
 * Makes a key and a certificate with OpenSSL when constructed and hands out the paths of the two
 * files. The paths are good only while the object lives, so it has to outlast the servers and
 * clients that still read them.
 */
#pragma once

// A throw-away self-signed certificate for 127.0.0.1, written as PEM files into a fresh temporary
// directory that is removed again with the object.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace amftest {

class TestCertificate {
public:
    TestCertificate() {
        // mkdtemp replaces the six X characters in place, so pattern holds the real name only
        // after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "mb-cert-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
        dir_ = pattern;
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // The field counts from zero, so 2 means version 3, the one that allows the extensions
        // added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Starts a minute in the past, so the certificate is already valid when it is first used,
        // and ends an hour from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name and the certificate's own key signs it, which makes
        // it self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // Clients connect by address, so the address must be listed as an alternative name.
        // CA:TRUE lets the certificate act as its own authority.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers everything set above.
        X509_sign(cert, key, EVP_sha256());
        write(certFile(), [&](FILE* f) { return PEM_write_X509(f, cert); });
        write(keyFile(),
              [&](FILE* f) { return PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr); });
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    ~TestCertificate() { std::filesystem::remove_all(dir_); }
    // A copy would remove the same directory a second time, while the other object still needs it.
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    std::string certFile() const { return dir_ + "/cert.pem"; }
    std::string keyFile() const { return dir_ + "/key.pem"; }

private:
    // body writes to the open file and returns zero on failure, as the OpenSSL writers do.
    template <class F>
    void write(const std::string& path, F body) {
        FILE* f = std::fopen(path.c_str(), "w");
        if (!f || !body(f)) throw std::runtime_error("cannot write " + path);
        std::fclose(f);
    }

    std::string dir_;
};

}  // namespace amftest
