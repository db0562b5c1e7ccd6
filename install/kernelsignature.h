#pragma once

#include <QByteArray>
#include <QString>

// Whether a kernel starts under Secure Boot through Debian's shim: shim
// trusts what its vendor certificate (Debian's Secure Boot CA, built into
// shim's .vendor_cert section) signed, and nothing is decided by a name.
namespace kernelsignature
{

// The bytes of the named section of a PE file, or empty when the file is no
// PE file or has no such section.
QByteArray peSection(const QByteArray &pe, const QByteArray &name);

// The DER certificate that shim's .vendor_cert section holds, or empty.
QByteArray shimVendorCertificate(const QByteArray &shim);

// A DER certificate in PEM form, as sbverify reads it.
QByteArray pemCertificate(const QByteArray &der);

enum class Verdict {
    SignedByVendor, // sbverify checked the signature against the certificate
    NotSigned,      // no signature, or not one by that certificate
    Unknown,        // the check could not be made (no sbverify, no certificate)
};

// Checks kernel with sbverify against the vendor certificate of the shim at
// shimPath. sbverify empty: Unknown.
Verdict checkKernel(const QString &kernel, const QString &shimPath, const QString &sbverify);

} // namespace kernelsignature
