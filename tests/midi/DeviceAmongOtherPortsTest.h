#pragma once

#include "platform/VirtualMidiInputPort.h"
#include "platform/VirtualMidiOutputPort.h"
#include "support/ScanClock.h"
#include "support/SimulatedDevicePorts.h"

#include <gtest/gtest.h>

namespace pelto_test
{
// The device's ports among others: inputs "In A", "In B", the device;
// outputs "Out A", the device, "Out B". With no system ports the device
// answers on input 2 to the request sent on output 1.
class DeviceAmongOtherPortsTest : public ::testing::Test
{
protected:
    ScanClock clock;
    platform::VirtualMidiInputPort inA { "In A" };
    platform::VirtualMidiInputPort inB { "In B" };
    platform::VirtualMidiOutputPort outA { "Out A" };
    SimulatedDevice device;
    SimulatedDevicePorts devicePorts { device, "Pelto digital", "Pelto digital" };
    platform::VirtualMidiOutputPort outB { "Out B" };
};
}
