// IDirect3D9::GetAdapterIdentifier: what the runtime writes from the device's
// own account of itself, and the arguments it refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/d3d9/fake_backend.h"

namespace {

// Asks a Direct3D object for its adapter identifier while the fake backend stands in for a real
// device, so the expected strings and numbers are the fake's own. One test checks what is written
// on success, the other two which result code comes back on failure. Each test gets its own
// Direct3D object from SetUp. The backend scope is a member, so it is in place before SetUp runs
// and until TearDown has finished.
class AdapterIdentifierTest : public testing::Test {
protected:
    void SetUp() override {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
    }
    void TearDown() override {
        if (d3d) d3d->Release();
    }
    IDirect3D9* d3d = nullptr;
    testsupport::FakeBackendScope backends;
};

TEST_F(AdapterIdentifierTest, FillsTheIdentifierFromTheDevicesAccount) {
    for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF}) {
        D3DADAPTER_IDENTIFIER9 id;
        // The 0xCD fill lets the zero checks below prove a write: a field left alone would read
        // 0xCDCDCDCD, not 0.
        std::memset(&id, 0xCD, sizeof id);
        ASSERT_EQ(d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, type, 0, &id), D3D_OK);
        EXPECT_STREQ(id.Description, "fake renderer");
        EXPECT_STREQ(id.Driver, "fake driver");
        EXPECT_STREQ(id.DeviceName, type == D3DDEVTYPE_HAL ? "HAL" : "REF");
        // The version is four 16-bit words, highest first: 0x0001, 0x0002, 0x0003, 0x0000 is
        // 1.2.3.0.
        EXPECT_EQ(id.DriverVersion.QuadPart, 0x0001000200030000);
        EXPECT_EQ(id.VendorId, 0x1234u);
        EXPECT_EQ(id.DeviceId, 0x5678u);
        // What the device does not say is zero, not left over.
        EXPECT_EQ(id.SubSysId, 0u);
        EXPECT_EQ(id.Revision, 0u);
        EXPECT_EQ(id.WHQLLevel, 0u);
    }
}

TEST_F(AdapterIdentifierTest, RefusesOtherAdaptersTypesFlagsAndNoIdentifier) {
    D3DADAPTER_IDENTIFIER9 id{};
    EXPECT_EQ(d3d->GetAdapterIdentifier(1, D3DDEVTYPE_HAL, 0, &id), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, static_cast<D3DDEVTYPE>(3), 0, &id), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, 2, &id), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, 0, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(AdapterIdentifierTest, ADeviceThatCannotStartIsNotAvailable) {
    // The arguments below are valid, so an empty backend pointer must give D3DERR_NOTAVAILABLE and
    // not the D3DERR_INVALIDCALL of a bad argument.
    d3d9::inspect::SetBackendFactory([](D3DDEVTYPE, HWND) { return std::unique_ptr<d3d9::DeviceBackend>(); });
    D3DADAPTER_IDENTIFIER9 id{};
    EXPECT_EQ(d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, 0, &id), D3DERR_NOTAVAILABLE);
}

}  // namespace
