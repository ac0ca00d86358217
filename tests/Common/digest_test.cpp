/*
 * Checks MD5, SHA-1 and Base64 against known results and against each other's inverse or piecewise
 * form. The digests follow one path, init, any number of feeds, then a final call that writes the
 * raw digest, and one-call forms return it as hex text. The Base64 helpers first ask for the
 * output size, which counts a closing zero byte, and then check that the coder fills exactly that
 * much.
 */
#include "Common/digest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Vector {
    const char* text;
    const char* md5;
    const char* sha1;
};

// RFC 1321 appendix A.5; FIPS 180-4 / RFC 3174 examples (NIST short-message values).
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"a", "0cc175b9c0f1b6a831c399e269772661", "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "c12252ceda8be8994d5fa0290a47231c1d16aae3"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b",
     "32d10c7b8cf96570ca04ce37f2a19d84240d3a89"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f",
     "761c457bf73b14d27e9e9265c46f4b4dda11f940"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a", "50abf5706a150990a08b2c5ea40fa0e585554732"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
};

TEST(Digest, OneCallFormsMatchReferenceVectors) {
    for (const auto& v : kVectors) {
        // SHA-1 needs 40 hex digits and a terminator; the 32 digits of MD5 fit in the same array.
        char out[41];
        EXPECT_STREQ(md5(v.text, out), v.md5) << v.text;
        EXPECT_STREQ(sha1_(v.text, out), v.sha1) << v.text;
    }
}

TEST(Digest, FeedingInPiecesMatchesOneFeed) {
    // Split points straddle the 56- and 64-byte block boundaries.
    const std::string text(200, 'q');
    // Cuts of 63, 64 and 65 leave a block one byte short, just full and one byte over. 130 is two
    // blocks and 2 bytes, and 0 and 200 make one of the pieces empty.
    for (size_t cut : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 130u, 200u}) {
        md5_ctx_s m1, m2;
        md5_init(&m1);
        md5_update(&m1, text.data(), text.size());
        md5_init(&m2);
        md5_update(&m2, text.data(), cut);
        md5_update(&m2, text.data() + cut, text.size() - cut);
        unsigned char d1[16], d2[16];
        md5_final(d1, &m1);
        md5_final(d2, &m2);
        EXPECT_EQ(0, memcmp(d1, d2, 16)) << cut;

        sha1_ctx_s s1, s2;
        sha1_init_(&s1);
        sha1_loop_(&s1, text.data(), text.size());
        sha1_init_(&s2);
        sha1_loop_(&s2, text.data(), cut);
        sha1_loop_(&s2, text.data() + cut, text.size() - cut);
        unsigned char e1[20], e2[20];
        // The context comes first here, while md5_final takes the digest first.
        sha1_result_(&s1, e1);
        sha1_result_(&s2, e2);
        EXPECT_EQ(0, memcmp(e1, e2, 20)) << cut;
    }
}

TEST(Digest, MillionAs) {
    // A chunk of 1000 bytes is 15 blocks and 40 bytes, so successive chunks start at different
    // places within a block.
    const std::string chunk(1000, 'a');
    md5_ctx_s m;
    sha1_ctx_s s;
    md5_init(&m);
    sha1_init_(&s);
    for (int i = 0; i < 1000; ++i) {
        md5_update(&m, chunk.data(), chunk.size());
        sha1_loop_(&s, chunk.data(), chunk.size());
    }
    unsigned char d[20];
    sha1_result_(&s, d);
    const unsigned char sha[20] = {0x34, 0xaa, 0x97, 0x3c, 0xd4, 0xc4, 0xda, 0xa4, 0xf6, 0x1e,
                                   0xeb, 0x2b, 0xdb, 0xad, 0x27, 0x31, 0x65, 0x34, 0x01, 0x6f};
    EXPECT_EQ(0, memcmp(d, sha, 20));
    // Reuses the 20-byte array; MD5 writes 16 bytes, and only those are compared below.
    md5_final(d, &m);
    const unsigned char md[16] = {0x77, 0x07, 0xd6, 0xae, 0x4e, 0x02, 0x7c, 0x70,
                                  0xee, 0xa2, 0xa9, 0x35, 0xc2, 0x29, 0x6f, 0x21};
    EXPECT_EQ(0, memcmp(d, md, 16));
}

TEST(Digest, Md5FinalWipesContext) {
    md5_ctx_s ctx;
    md5_init(&ctx);
    md5_update(&ctx, "abc", 3);
    unsigned char d[16];
    md5_final(d, &ctx);
    const md5_ctx_s zero{};
    // The whole context is compared, so no counter, state or buffered input may outlast the final
    // call.
    EXPECT_EQ(0, memcmp(&ctx, &zero, sizeof ctx));
}

TEST(Digest, Sha1BitCountCarriesPast32Bits) {
    // Messages of 2^29 bytes and more must still be counted in full.
    sha1_ctx_s ctx;
    sha1_init_(&ctx);
    // Sets the count 8 bits below 2^32, so that one more byte must carry into the upper half. This
    // spares the test feeding 2^29 bytes.
    ctx.bits = 0xFFFFFFF8u;
    sha1_loop_(&ctx, "x", 1);
    EXPECT_EQ(ctx.bits, 0x100000000ull);
}

std::string enc(const std::string& in) {
    std::vector<char> out(base64_encode_size(in.size()));
    int n = base64_encode(in.data(), in.size(), out.data(), out.size());
    // The size includes the terminator and the return value does not: "foobar" needs 9 bytes and
    // returns 8.
    EXPECT_EQ(n, int(out.size()) - 1);
    return std::string(out.data());
}

std::string dec(const std::string& in) {
    std::vector<unsigned char> out(base64_decode_size(in.c_str(), in.size()));
    int n = base64_decode(in.c_str(), in.size(), out.data(), out.size());
    EXPECT_EQ(n, int(out.size()) - 1);
    EXPECT_EQ(out.back(), 0);
    // The length is passed because decoded data may contain zero bytes. A negative n must be
    // caught first, as it would turn into a huge length.
    return n < 0 ? "<fail>" : std::string(reinterpret_cast<char*>(out.data()), n);
}

TEST(Base64, Rfc4648Vectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, coded] : cases) {
        EXPECT_EQ(enc(plain), coded) << plain;
        EXPECT_EQ(dec(coded), plain) << coded;
    }
}

TEST(Base64, AllByteValuesRoundTrip) {
    std::string all;
    // The first byte is 0, and 256 = 85 * 3 + 1 ends in a one-byte group, so the round trip covers
    // zero bytes and padding together.
    for (int i = 0; i < 256; ++i) all.push_back(char(i));
    EXPECT_EQ(dec(enc(all)), all);
}

TEST(Base64, DecodeStopsAtFirstPadAndDropsLoneCharacter) {
    EXPECT_EQ(dec("Zg==Zm9v"), "f");
    EXPECT_EQ(dec("=Zm9v"), "");
    EXPECT_EQ(dec("Zm9vY"), "foo");  // one character of a last group carries no whole byte
}

TEST(Base64, DecodeUsesOnlyTheGivenLength) {
    // The size follows the 4 characters given, not the 8 present: 3 bytes and a terminator.
    std::vector<unsigned char> out(base64_decode_size("Zm9vYmFy", 4));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(base64_decode("Zm9vYmFy", 4, out.data(), out.size()), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data())), "foo");
}

TEST(Base64, ShortOutputIsRefusedUntouched) {
    char out[8];
    // The filler shows whether a refused call wrote anything before it noticed the short output.
    memset(out, '#', sizeof out);
    errno = 0;
    EXPECT_EQ(base64_encode("foobar", 6, out, 8), -1);  // needs 9
    EXPECT_EQ(errno, ENOBUFS);
    EXPECT_EQ(out[0], '#');

    unsigned char raw[3];
    memset(raw, '#', sizeof raw);
    EXPECT_EQ(base64_decode("Zm9v", 4, raw, sizeof raw), -1);  // needs 4
    EXPECT_EQ(raw[0], '#');
}

}  // namespace
