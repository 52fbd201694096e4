#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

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
// start; a certificate near its end or of another key is made again, a damaged key or one that
// others may read is replaced, and a folder that cannot keep them is named.
TEST(StandIns, AKeptIdentityServesTheNextStartUntilDamagedOrNearItsEnd) {
    using backend::LoopbackIdentity;
    namespace fs = std::filesystem;
    TempFolder folder;
    const std::string keyFile = folder / LoopbackIdentity::kKeyFile, certificateFile = folder / LoopbackIdentity::kCertificateFile;
    const auto kept = [&] {
        auto identity = LoopbackIdentity::keptIn(folder.path());
        EXPECT_TRUE(identity && identity->certificateFile() == certificateFile);
        EXPECT_EQ(fs::status(keyFile).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(identity && contentsOf(keyFile) == identity->credentials().keyPEM &&
                    contentsOf(certificateFile) == identity->credentials().certificatePEM);
        return identity ? identity->credentials() : backend::HttpServer::Credentials{};
    };
    const auto first = kept();
    EXPECT_EQ(kept().certificatePEM, first.certificatePEM);

    // Signed again to end within the hour: renewed, with the same key.
    BIO* keyText = BIO_new_mem_buf(first.keyPEM.c_str(), -1);
    BIO* certificateText = BIO_new_mem_buf(first.certificatePEM.c_str(), -1);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyText, nullptr, nullptr, nullptr);
    X509* certificate = PEM_read_bio_X509(certificateText, nullptr, nullptr, nullptr);
    ASSERT_TRUE(key && certificate && X509_gmtime_adj(X509_getm_notAfter(certificate), 3600) &&
                X509_sign(certificate, key, EVP_sha256()) > 0);
    std::FILE* nearItsEnd = std::fopen(certificateFile.c_str(), "w");
    EXPECT_TRUE(nearItsEnd && PEM_write_X509(nearItsEnd, certificate) == 1 && std::fclose(nearItsEnd) == 0);
    X509_free(certificate), EVP_PKEY_free(key), BIO_free(keyText), BIO_free(certificateText);
    const std::string signedAgain = contentsOf(certificateFile);
    const auto renewed = kept();
    EXPECT_EQ(renewed.keyPEM, first.keyPEM);
    EXPECT_NE(renewed.certificatePEM, signedAgain);

    // Another key's certificate: made again for the kept key.
    const auto another = LoopbackIdentity::make();
    ASSERT_TRUE(another);
    std::ofstream(certificateFile) << another->credentials().certificatePEM;
    const auto matched = kept();
    EXPECT_EQ(matched.keyPEM, first.keyPEM);
    EXPECT_NE(matched.certificatePEM, another->credentials().certificatePEM);

    std::ofstream(keyFile) << "-----BEGIN PRIVATE KEY-----\nAAAA";
    const auto replaced = kept();
    EXPECT_NE(replaced.keyPEM, first.keyPEM);
    fs::permissions(keyFile, fs::perms::others_read, fs::perm_options::add);
    EXPECT_NE(kept().keyPEM, replaced.keyPEM);

    std::string failure;
    EXPECT_FALSE(LoopbackIdentity::keptIn(folder / "missing", &failure));
    EXPECT_NE(failure.find(folder / "missing"), std::string::npos) << failure;
}
