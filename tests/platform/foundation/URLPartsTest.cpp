#include "foundation/URLParts.h"

#include <gtest/gtest.h>

namespace {

URLParts parsed(std::string_view text) {
    auto parts = URLParts::parse(text);
    EXPECT_TRUE(parts) << text;
    return parts.value_or(URLParts());
}

TEST(URLParts, SplitsEveryComponent) {
    auto parts = parsed("https://bob:s3cret@Example.com:8443/a/b%20c.png?x=1&y=%20#top");
    EXPECT_EQ(parts.scheme, "https");
    EXPECT_TRUE(parts.hasAuthority);
    EXPECT_EQ(parts.user, "bob");
    EXPECT_EQ(parts.password, "s3cret");
    EXPECT_EQ(parts.host, "Example.com");
    EXPECT_EQ(parts.port, 8443);
    EXPECT_EQ(parts.path, "/a/b%20c.png");
    EXPECT_EQ(parts.query, "x=1&y=%20");
    EXPECT_EQ(parts.fragment, "top");
    EXPECT_EQ(parts.string(), "https://bob:s3cret@Example.com:8443/a/b%20c.png?x=1&y=%20#top");
}

TEST(URLParts, KeepsAbsentAndEmptyComponentsApart) {
    auto bare = parsed("http://host");
    EXPECT_EQ(bare.path, "");
    EXPECT_FALSE(bare.query);
    EXPECT_FALSE(bare.fragment);
    EXPECT_FALSE(bare.port);
    EXPECT_FALSE(bare.user);

    auto empty = parsed("http://host:/?#");
    EXPECT_FALSE(empty.port);
    EXPECT_EQ(empty.path, "/");
    EXPECT_EQ(empty.query, "");
    EXPECT_EQ(empty.fragment, "");

    auto file = parsed("file:///tmp/x");
    EXPECT_TRUE(file.hasAuthority);
    EXPECT_EQ(file.host, "");
    EXPECT_EQ(file.path, "/tmp/x");
}

TEST(URLParts, ReadsIPv6HostsAndPorts) {
    auto parts = parsed("http://[::1]:8080/status");
    EXPECT_EQ(parts.host, "[::1]");
    EXPECT_EQ(parts.port, 8080);
    EXPECT_EQ(parsed("http://[2001:db8::7]").host, "[2001:db8::7]");
    EXPECT_EQ(parsed("http://h:0").port, 0);
    EXPECT_EQ(parsed("http://h:65535").port, 65535);
}

TEST(URLParts, ReadsSchemeOnlyWhereOneCanStand) {
    auto opaque = parsed("mailto:someone@example.com?subject=hi");
    EXPECT_EQ(opaque.scheme, "mailto");
    EXPECT_FALSE(opaque.hasAuthority);
    EXPECT_EQ(opaque.path, "someone@example.com");
    EXPECT_EQ(opaque.query, "subject=hi");

    auto relative = parsed("psapp/x:y/0");
    EXPECT_FALSE(relative.scheme);
    EXPECT_EQ(relative.path, "psapp/x:y/0");

    EXPECT_FALSE(parsed("1abc:x").scheme);
    EXPECT_EQ(parsed("a+b.c-d://h").scheme, "a+b.c-d");
    EXPECT_EQ(parsed("?only=query").query, "only=query");
    EXPECT_EQ(parsed("#only").fragment, "only");
    EXPECT_EQ(parsed("mpal://sourceScheme=nimbus1234").host, "sourceScheme=nimbus1234");
}

TEST(URLParts, RefusesMalformedText) {
    for (const char* text :
         {"", "http://a b", "http://a/b c", " http://a", "http://a/\t", "http://a/\x7f", "http://a/é",
          "http://a/%", "http://a/%2", "http://a/%zz", "http://a/#x#y", "http://a/{x}", "http://a/\"", "http://a/<>",
          "http://a/|", "http://a/\\", "http://a/^", "http://a/`", "http://host:abc/", "http://host:65536",
          "http://host:123456", "http://host:-1", "http://a:1:2", "http://[::1/", "http://[zz::1]/", "http://[::1]x/",
          "http://[::1]:x", "http://a/[x]", "http://a/?q=[1]", "http://a[1]/", "http://a/#[x]"})
        EXPECT_FALSE(URLParts::parse(text)) << text;
}

// The examples of RFC 3986, 5.4.
TEST(URLParts, ResolvesReferencesAgainstABase) {
    auto base = parsed("http://a/b/c/d;p?q");
    auto resolve = [&](std::string_view reference) { return parsed(reference).resolvedAgainst(base).string(); };
    EXPECT_EQ(resolve("g:h"), "g:h");
    EXPECT_EQ(resolve("g"), "http://a/b/c/g");
    EXPECT_EQ(resolve("./g"), "http://a/b/c/g");
    EXPECT_EQ(resolve("g/"), "http://a/b/c/g/");
    EXPECT_EQ(resolve("/g"), "http://a/g");
    EXPECT_EQ(resolve("//g"), "http://g");
    EXPECT_EQ(resolve("?y"), "http://a/b/c/d;p?y");
    EXPECT_EQ(resolve("g?y"), "http://a/b/c/g?y");
    EXPECT_EQ(resolve("#s"), "http://a/b/c/d;p?q#s");
    EXPECT_EQ(resolve("g;x?y#s"), "http://a/b/c/g;x?y#s");
    EXPECT_EQ(resolve("."), "http://a/b/c/");
    EXPECT_EQ(resolve(".."), "http://a/b/");
    EXPECT_EQ(resolve("../g"), "http://a/b/g");
    EXPECT_EQ(resolve("../../../g"), "http://a/g");
    EXPECT_EQ(resolve("/./g"), "http://a/g");
    EXPECT_EQ(resolve("g."), "http://a/b/c/g.");
    EXPECT_EQ(resolve("..g"), "http://a/b/c/..g");
    EXPECT_EQ(resolve("./g/."), "http://a/b/c/g/");
    EXPECT_EQ(resolve("g/../h"), "http://a/b/c/h");
    EXPECT_EQ(resolve("g;x=1/../y"), "http://a/b/c/y");
    EXPECT_EQ(parsed("x").resolvedAgainst(parsed("http://h")).string(), "http://h/x");
    EXPECT_EQ(parsed("x").resolvedAgainst(parsed("http://h:81?q")).string(), "http://h:81/x");
}

}  // namespace
