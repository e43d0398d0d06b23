// Small certificates made once with openssl (EC P-256 keys, valid for a
// century) for the tests of signing chains.
#pragma once

#include <QByteArray>
#include <QSslCertificate>

namespace zinnor {

namespace CertificateFixtures {

// A self-signed root: O "Example Root Authority".
inline const char kRootCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBxjCCAW2gAwIBAgIUNXtYZV4J/0tb47C37239AcL6o0cwCgYIKoZIzj0EAwIw
ODEfMB0GA1UECgwWRXhhbXBsZSBSb290IEF1dGhvcml0eTEVMBMGA1UEAwwMRXhh
bXBsZSBSb290MCAXDTI2MTIxNDEyMTc0MFoYDzIxMjYxMTIwMTIxNzQwWjA4MR8w
HQYDVQQKDBZFeGFtcGxlIFJvb3QgQXV0aG9yaXR5MRUwEwYDVQQDDAxFeGFtcGxl
IFJvb3QwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAASDIEt5i+87LwAAODTyArk5
GmFV/Ny8yaLjb8y/mUwW6+FPeq0loPuRvGSgGCLNPu9c+hVqbsQaMjZIB5tiwnE6
o1MwUTAdBgNVHQ4EFgQU0sq61fJpogeEoNut/6W+/4KgHlAwHwYDVR0jBBgwFoAU
0sq61fJpogeEoNut/6W+/4KgHlAwDwYDVR0TAQH/BAUwAwEB/zAKBggqhkjOPQQD
AgNHADBEAiAVAvhHrPRTR/OuPAsT3Suc+bd9pxzXkzycGl2ySmIk3AIgMKJwA+AZ
NjzCfEfmcdOnZGG57b4YffV4VSGO9CANIAk=
-----END CERTIFICATE-----
)";

// Signed by the root, without extensions that name a kind: O "First Org" then
// O "Example Signer", OU "Tools Unit".
inline const char kLeafCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIB4TCCAYigAwIBAgIUPdv5+Gk3FLcWMBHUrdH+qZl3znQwCgYIKoZIzj0EAwIw
ODEfMB0GA1UECgwWRXhhbXBsZSBSb290IEF1dGhvcml0eTEVMBMGA1UEAwwMRXhh
bXBsZSBSb290MCAXDTI2MTIxNDEyMTc0MVoYDzIxMjYxMTIwMTIxNzQxWjBZMRIw
EAYDVQQKDAlGaXJzdCBPcmcxFzAVBgNVBAoMDkV4YW1wbGUgU2lnbmVyMRMwEQYD
VQQLDApUb29scyBVbml0MRUwEwYDVQQDDAxFeGFtcGxlIExlYWYwWTATBgcqhkjO
PQIBBggqhkjOPQMBBwNCAASEB8pDXDqAxRG1gT+kevMzfB5WQCa8IChX94fXW1Hw
uMrbdQbbdg1vt1tIRg6AsdgqomZJtH5S6PMks4ri93Deo00wSzAJBgNVHRMEAjAA
MB0GA1UdDgQWBBRlgo4DNNiW4Z7FrchoOFY3rYyOczAfBgNVHSMEGDAWgBTSyrrV
8mmiB4Sg263/pb7/gqAeUDAKBggqhkjOPQQDAgNHADBEAiAg3+nYx3ORzTMWU6/M
5JM4698n8SdPOueVornZACXdoAIgdhEqIlvlcOS8QKHXh8HAXdNg5R73xp2tCVWK
OW0A16E=
-----END CERTIFICATE-----
)";

// Self-signed, with the developer-application extension (…6.1.13): O
// "Example Developer", OU "Team A".
inline const char kDeveloperApplicationCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIICAzCCAamgAwIBAgIUN78OZC0qU9+rN6lO9erM4CXxU/owCgYIKoZIzj0EAwIw
TTEaMBgGA1UECgwRRXhhbXBsZSBEZXZlbG9wZXIxDzANBgNVBAsMBlRlYW0gQTEe
MBwGA1UEAwwVRGV2ZWxvcGVyIEFwcGxpY2F0aW9uMCAXDTI2MTIxNDEyMTc0MVoY
DzIxMjYxMTIwMTIxNzQxWjBNMRowGAYDVQQKDBFFeGFtcGxlIERldmVsb3BlcjEP
MA0GA1UECwwGVGVhbSBBMR4wHAYDVQQDDBVEZXZlbG9wZXIgQXBwbGljYXRpb24w
WTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAASEB8pDXDqAxRG1gT+kevMzfB5WQCa8
IChX94fXW1HwuMrbdQbbdg1vt1tIRg6AsdgqomZJtH5S6PMks4ri93Deo2UwYzAd
BgNVHQ4EFgQUZYKOAzTYluGexa3IaDhWN62MjnMwHwYDVR0jBBgwFoAUZYKOAzTY
luGexa3IaDhWN62MjnMwDwYDVR0TAQH/BAUwAwEB/zAQBgoqhkiG92NkBgENBAIF
ADAKBggqhkjOPQQDAgNIADBFAiEAgPjaIMd+VQfS4SntP9X2Xz7t87VEumhhN1eB
QWXo1P0CIEylEuLGpcvkjwXrm6CBFiJHD+rbuGmsqjFSdmcCrPYr
-----END CERTIFICATE-----
)";

// Self-signed, with the Mac-development (…6.1.12) and then the store (…6.1.9)
// extensions: O "Example Store".
inline const char kStoreCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBzDCCAXGgAwIBAgIUaFyOfnCmarUd0Sr9LBF2leBW6f8wCgYIKoZIzj0EAwIw
KDEWMBQGA1UECgwNRXhhbXBsZSBTdG9yZTEOMAwGA1UEAwwFU3RvcmUwIBcNMjYx
MjE0MTIxNzQxWhgPMjEyNjExMjAxMjE3NDFaMCgxFjAUBgNVBAoMDUV4YW1wbGUg
U3RvcmUxDjAMBgNVBAMMBVN0b3JlMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE
hAfKQ1w6gMURtYE/pHrzM3weVkAmvCAoV/eH11tR8LjK23UG23YNb7dbSEYOgLHY
KqJmSbR+UujzJLOK4vdw3qN3MHUwHQYDVR0OBBYEFGWCjgM02JbhnsWtyGg4Vjet
jI5zMB8GA1UdIwQYMBaAFGWCjgM02JbhnsWtyGg4VjetjI5zMA8GA1UdEwEB/wQF
MAMBAf8wEAYKKoZIhvdjZAYBDAQCBQAwEAYKKoZIhvdjZAYBCQQCBQAwCgYIKoZI
zj0EAwIDSQAwRgIhAIX1LBDbU31/N2rp4CATBW5O/ab+1qa/EX3RMD55dODZAiEA
l5a1+UdRbgfzDLYYAhwjj/gTgeUHL15bsIWIPDHr56E=
-----END CERTIFICATE-----
)";

inline QSslCertificate certificate(const char *pem)
{
    return QSslCertificate(QByteArray(pem), QSsl::Pem);
}

} // namespace CertificateFixtures

} // namespace zinnor
