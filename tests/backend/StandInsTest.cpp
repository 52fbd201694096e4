#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backend/AnalyticsCollector.h"
#include "backend/LocalBackend.h"
#include "backend/LoopbackTLSServer.h"
#include "backend/StandIns.h"
#include "tests/backend/BackendClient.h"
#include "tests/support/TempSandbox.h"

namespace {

std::string contentsOf(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// Signs the certificate of `folder` again with its key, to end `seconds` from now.
void endCertificateIn(const std::string& folder, long seconds) {
    using backend::LoopbackIdentity;
    std::FILE* keyFile = std::fopen((folder + "/" + LoopbackIdentity::kKeyFile).c_str(), "r");
    std::FILE* certificateFile = std::fopen((folder + "/" + LoopbackIdentity::kCertificateFile).c_str(), "r");
    ASSERT_TRUE(keyFile && certificateFile);
    EVP_PKEY* key = PEM_read_PrivateKey(keyFile, nullptr, nullptr, nullptr);
    X509* certificate = PEM_read_X509(certificateFile, nullptr, nullptr, nullptr);
    std::fclose(keyFile);
    std::fclose(certificateFile);
    ASSERT_TRUE(key && certificate);
    EXPECT_TRUE(X509_gmtime_adj(X509_getm_notAfter(certificate), seconds));
    EXPECT_GT(X509_sign(certificate, key, EVP_sha256()), 0);
    certificateFile = std::fopen((folder + "/" + LoopbackIdentity::kCertificateFile).c_str(), "w");
    EXPECT_EQ(PEM_write_X509(certificateFile, certificate), 1);
    std::fclose(certificateFile);
    X509_free(certificate);
    EVP_PKEY_free(key);
}

}  // namespace

TEST(StandIns, TheBackEndTellsWhereItsStandInsListenAndOnlyAWholeAnswerIsRead) {
    auto server = backend::LocalBackend::start({});
    ASSERT_TRUE(server);
    BackendClient client(server->port());
    auto answer = client.raw("GET", backend::StandIns::kPath, "", "");
    ASSERT_EQ(answer.status, 200);
    auto told = backend::StandIns::fromJSON(answer.body);
    ASSERT_TRUE(told) << answer.body;
    const backend::StandIns standIns = server->standIns();
    EXPECT_EQ(told->palConnectHost, standIns.palConnectHost);
    EXPECT_EQ(told->palConnectCertificate, standIns.palConnectCertificate);
    EXPECT_EQ(told->rippleOpenPlatformHost, standIns.rippleOpenPlatformHost);
    EXPECT_EQ(told->analyticsCollectorPort, server->analyticsCollector().port());
    EXPECT_NE(told->palConnectHost, told->rippleOpenPlatformHost);

    // Another server's page, a part missing, a port out of range: nothing.
    for (const char* text : {"<html></html>", R"({"pal_connect":{"host":"127.0.0.1:1"}})",
                             R"({"pal_connect":{"host":"a","certificate":"c"},"ripple_open_platform":{"host":"b","certificate":"c"},"analytics_collector":{"host":"h","port":70000}})"})
        EXPECT_FALSE(backend::StandIns::fromJSON(text)) << text;
}

// The stand-ins' key and certificate are kept in a folder for the next
// start; a certificate near its end is renewed, a damaged key or one that
// others may read is replaced, and a folder that cannot keep them is named.
TEST(StandIns, AKeptIdentityServesTheNextStartUntilDamagedOrNearItsEnd) {
    using backend::LoopbackIdentity;
    namespace fs = std::filesystem;
    TempFolder folder;
    const std::string keyFile = folder / LoopbackIdentity::kKeyFile;
    auto first = LoopbackIdentity::keptIn(folder.path());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->certificateFile(), folder / LoopbackIdentity::kCertificateFile);
    EXPECT_EQ(contentsOf(first->certificateFile()), first->credentials().certificatePEM);
    EXPECT_EQ(fs::status(keyFile).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    auto again = LoopbackIdentity::keptIn(folder.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->credentials().keyPEM, first->credentials().keyPEM);
    EXPECT_EQ(again->credentials().certificatePEM, first->credentials().certificatePEM);

    endCertificateIn(folder.path(), 3600);
    const std::string nearItsEnd = contentsOf(first->certificateFile());
    auto renewed = LoopbackIdentity::keptIn(folder.path());
    ASSERT_TRUE(renewed);
    EXPECT_EQ(renewed->credentials().keyPEM, first->credentials().keyPEM);
    EXPECT_NE(renewed->credentials().certificatePEM, nearItsEnd);
    EXPECT_EQ(contentsOf(renewed->certificateFile()), renewed->credentials().certificatePEM);

    for (const auto& damage : {+[](const std::string& key) { std::ofstream(key) << "-----BEGIN PRIVATE KEY-----\nAAAA"; },
                               +[](const std::string& key) { fs::permissions(key, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add); }}) {
        const std::string before = contentsOf(keyFile);
        damage(keyFile);
        auto made = LoopbackIdentity::keptIn(folder.path());
        ASSERT_TRUE(made);
        EXPECT_NE(made->credentials().keyPEM, before);
        EXPECT_EQ(contentsOf(keyFile), made->credentials().keyPEM);
        EXPECT_EQ(contentsOf(made->certificateFile()), made->credentials().certificatePEM);
        EXPECT_EQ(fs::status(keyFile).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }

    std::string failure;
    EXPECT_FALSE(LoopbackIdentity::keptIn(folder / "missing", &failure));
    EXPECT_NE(failure.find(folder / "missing"), std::string::npos) << failure;
}
