// Globals of live capture and the links between instances.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zark {

// A live wireless stream feeds the channel matrix.
inline bool realtime_wireless = false;

}  // namespace zark

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline int vl_inverted = 0;
inline bool wireless_brevanta_cb_val = false;
inline int service_serial_port = 0;
inline int servicing_serial_port = 0;
inline bool realtime_calibration_complete = false;
inline int vl_orientation_auto = 0;
inline int serial_listen_realtime_val = 0;
inline int grab_serial_port_data = 0;
inline int realtime_set_events_buffer_tb_val = 0;
inline int realtime_2d_update_counter = 0;
inline int serial_realtime_exception_counter = 0;
inline int vl_first_hour_flag = 0;

}  // namespace zark

namespace zark {
// Serial port names found at start-up (and by "Load new file"), for the port combo boxes.
inline std::vector<std::string> available_serial_ports;
}  // namespace zark

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline bool usb_comms_cb_val = false;  // snapshot of usb_comms_cb
inline bool transmit_live_cb_val = false;  // snapshot of transmit_live_cb

}  // namespace zark

namespace zark {
// View limits received from the view-sync server, and the small hand-off
// values of the pipe client (extremes, point counts, acceleration level, wait flag).
inline std::vector<float> VL_data;
inline std::array<std::int32_t, 2> extremes_limits{};
inline std::array<std::int32_t, 2> num_points{};
inline std::array<std::int32_t, 1> local_acl{};
inline std::array<std::int32_t, 1> wait{};
}  // namespace zark

// ---- Live-capture rings made at start-up, and the network server ----
namespace zark {

inline std::vector<double> realtime_acc;                // live-capture rings, 300 each
inline std::vector<double> realtime_spdacc;
inline std::vector<double> realtime_mag;
inline std::vector<double> realtime_spdmag;
inline std::vector<double> realtime_acc_median;
inline std::vector<double> realtime_mag_median;
inline std::vector<double> realtime_calibration;        // 120,000 live calibration values
inline std::vector<double> realtime_calibration_colour; // 160,000 colour values, all 1.0 at start
inline int realtime_average_position_counter = 0;
inline bool realtime_calibration_running = false;
inline int realtime_calibration_index = 0;
inline int network_server_connected = 0;

}  // namespace zark
