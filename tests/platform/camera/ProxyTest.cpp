// The camera control honours an HTTP proxy for every request and for the
// live picture: run through tinyproxy on loopback.

#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "tests/support/Camsim.h"
#include "tests/support/FreePort.h"
#include "tests/support/Tinyproxy.h"
#include "tests/support/Wait.h"
#include "tests/platform/camera/TestApp.h"

#include <gtest/gtest.h>

namespace {

TEST(Gif89aProxy, RequestsAndPictureGoThroughTheProxy)
{
    camtest::CamsimProcess sim(1);
    kestrum::testing::Tinyproxy proxy;
    camtest::EnsureApp();
    kcam::Gif89aControl widget;
    widget.resize(160, 120);
    kcam::Gif89a cam(&widget);
    const kestrum::testing::BoundPort refusing;
    cam.UseProxy(1);
    cam.ProxyServer("127.0.0.1");
    cam.ProxyServerPort(refusing.Port());
    cam.ServerAddress(sim.Camera(0).Address());
    EXPECT_EQ(cam.UseProxy(), 1);     // as put: the program keeps it as its 0/1 option
    EXPECT_EQ(cam.ProbeServer(), 0);  // the proxy is not there: nothing goes direct

    cam.ProxyServerPort(proxy.Port());
    ASSERT_EQ(cam.ProbeServer(), -1);
    cam.LoginUserName("Admin");
    cam.LoginPlainPassword("secret");
    ASSERT_EQ(cam.GetConfig(), -1);
    cam.Play();
    EXPECT_GT(cam.DataRate(), 0.0);
    EXPECT_TRUE(kestrum::testing::WaitFor([&] { return widget.PicturesShown() > 0; }, 5000));
    cam.Stop();
    // With the proxy gone the picture does not go direct either.
    cam.ProxyServerPort(refusing.Port());
    const int shown = widget.PicturesShown();
    cam.Play();
    EXPECT_EQ(cam.DataRate(), 0.0);
    kestrum::testing::RunEventsFor(300);
    EXPECT_EQ(widget.PicturesShown(), shown);
    cam.Stop();
    cam.UseProxy(0);
    EXPECT_EQ(cam.ProbeServer(), -1);  // direct again
}

}  // namespace
