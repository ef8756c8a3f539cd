// The hash the task program checks phrases with: the standard test vectors,
// and the same results as Python's hashlib for inputs of many lengths.
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quill {
namespace {

std::string Hex(const unsigned char* bytes, size_t size) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    return out;
}
std::string Hex(const Sha256Digest& d) { return Hex(d.data(), d.size()); }

std::string Sha256Of(std::string_view bytes, size_t piece = 0) {
    Sha256 hash;
    if (piece == 0) {
        hash.Update(bytes);
    } else {
        for (size_t i = 0; i < bytes.size(); i += piece) hash.Update(bytes.substr(i, piece));
    }
    return Hex(hash.Final());
}

std::string Pbkdf2Hex(std::string_view password, std::string_view salt, std::uint32_t rounds, size_t size) {
    std::vector<unsigned char> out(size);
    Pbkdf2Sha256(password, salt, rounds, out.data(), out.size());
    return Hex(out.data(), out.size());
}

TEST(Sha256, GivesTheStandardDigests) {
    const std::string million(1000000, 'a');
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [message, digest] : cases) {
        EXPECT_EQ(Sha256Of(message), digest) << message.size() << " bytes";
        // Fed in pieces that straddle the 64-byte blocks: the same digest.
        EXPECT_EQ(Sha256Of(message, 7), digest) << message.size() << " bytes in pieces";
    }
}

TEST(Sha256, HmacGivesTheDigestsOfRfc4231) {
    const std::string long_key(131, '\xaa');
    const struct {
        std::string key, data;
        const char* mac;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {long_key, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {long_key,
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
         "hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(HmacSha256(c.key, c.data)), c.mac) << c.data;
}

TEST(Sha256, Pbkdf2GivesTheKeysOfRfc7914) {
    EXPECT_EQ(Pbkdf2Hex("passwd", "salt", 1, 64),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(Pbkdf2Hex("Password", "NaCl", 80000, 64),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
              "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

#ifndef _WIN32
std::string Hex(std::string_view s) { return Hex(reinterpret_cast<const unsigned char*>(s.data()), s.size()); }

// What hashlib says for the same inputs, one hex line per case: "sha256 HEX",
// "hmac KEYHEX DATAHEX" or "pbkdf2 PASSHEX SALTHEX ROUNDS SIZE".
std::vector<std::string> Hashlib(const std::vector<std::string>& requests) {
    std::string script =
        "import hashlib,hmac,sys\n"
        "for line in sys.argv[1:]:\n"
        "    f=line.split(' ')\n"
        "    if f[0]=='sha256': print(hashlib.sha256(bytes.fromhex(f[1])).hexdigest())\n"
        "    elif f[0]=='hmac': print(hmac.new(bytes.fromhex(f[1]),bytes.fromhex(f[2]),'sha256').hexdigest())\n"
        "    else: print(hashlib.pbkdf2_hmac('sha256',bytes.fromhex(f[1]),bytes.fromhex(f[2]),int(f[3]),int(f[4])).hex())\n";
    std::string command = "/usr/bin/python3 -c \"" + script + "\"";
    for (const std::string& r : requests) command += " '" + r + "'";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
    }
    pclose(pipe);
    return lines;
}

TEST(Sha256, AgreesWithPythonsHashlib) {
    // Lengths around the block and padding edges, keys around the block size,
    // and the phrases' shape: Cyrillic passwords, a code and chain as salt.
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>((i * 131 + 7) & 0xFF);
    std::vector<std::string> requests, ours;
    for (size_t n : {0, 1, 55, 56, 63, 64, 65, 119, 120, 128, 300}) {
        requests.push_back("sha256 " + Hex(bytes.substr(0, n)));
        ours.push_back(Sha256Of(bytes.substr(0, n), 13));
    }
    for (size_t key : {0, 1, 32, 63, 64, 65, 200}) {
        requests.push_back("hmac " + Hex(bytes.substr(0, key)) + " " + Hex(bytes.substr(key / 2, 77)));
        ours.push_back(Hex(HmacSha256(bytes.substr(0, key), bytes.substr(key / 2, 77))));
    }
    const struct {
        std::string password, salt;
        std::uint32_t rounds;
        size_t size;
    } derivations[] = {
        {"плохой учитель истину преподносит хороший учит ее находить", "123456:1", 10000, 32},
        {"", "1:10", 3, 32},
        {std::string(100, 'x'), "salt", 2, 33},
        {"пароль", "", 1000, 70},
    };
    for (const auto& d : derivations) {
        requests.push_back("pbkdf2 " + Hex(d.password) + " " + Hex(d.salt) + " " + std::to_string(d.rounds) + " " +
                           std::to_string(d.size));
        ours.push_back(Pbkdf2Hex(d.password, d.salt, d.rounds, d.size));
    }
    EXPECT_EQ(Hashlib(requests), ours);
}
#endif

}  // namespace
}  // namespace quill
