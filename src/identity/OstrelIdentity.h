#pragma once

/** The interface as USB and HID present it: what the panel looks for and what the simulated interface
    answers with. The build writes the udev rule and the metainfo's modalias from the values here, so
    they stay one line each, in this form. */
inline constexpr int ostrelVendorId = 0x7E1A;
inline constexpr int ostrelProductId = 0x0A01;
inline constexpr const char* ostrelProductName = "Ostrel";
inline constexpr const char* ostrelManufacturer = "Telv Audio GmbH";
