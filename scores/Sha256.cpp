/*
 * Hashes the text in one OpenSSL call and writes each digest byte as two lowercase hex digits: 32
 * bytes, 64 characters.
 */
#include "Sha256.h"

#include <openssl/evp.h>

#include <cstdio>

std::string sha256(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}
