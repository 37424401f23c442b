#pragma once
// The constant tables of Zwicker loudness (ISO 532-1), exactly as the
// standard prints them, and the field-type rule of both loudness kernels.
// Read-only data, the same in every build.
//
// Numbering in the comments counts from 1 as the standard does; the arrays
// count from 0.  Third-octave band t = 1 ... 28 (25 Hz to 12.5 kHz); critical
// band b = 1 ... 20 (b = 1, 2, 3 gather third-octave bands 1-6, 7-9 and
// 10-11, b = 4 ... 20 is third-octave band b + 8); step s = 1 ... 240 of the
// critical-band rate, the interval 0.1 (s - 1) ... 0.1 s Bark.
#include <cmath>
#include <cstdint>

namespace sorvel::loudness {

inline constexpr int kThirdOctaveBands = 28;
inline constexpr int kCriticalBands = 20;
inline constexpr int kSteps = 240;
// Third-octave bands 1 ... 11 get the low-frequency correction.
inline constexpr int kLowBands = 11;
// Rows of the low-frequency correction and of the upper-slope tables.
inline constexpr int kRapRows = 8;
inline constexpr int kRnsRows = 18;
inline constexpr int kUslColumns = 8;

// Per critical band, in dB: A0 is subtracted from every core level, DDF is
// added in a diffuse field, LTQ is the threshold a core level must exceed to
// have core loudness, DCB is subtracted from a core level above it.
inline constexpr double kA0[kCriticalBands] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -0.5, -1.6, -3.2, -5.4, -5.6, -4, -1.5, 2, 5, 12};
inline constexpr double kDdf[kCriticalBands] = {
    0, 0, 0.5, 0.9, 1.2, 1.6, 2.3, 2.8, 3, 2, 0, -1.4, -2, -1.9, -1, 0.5, 3, 4, 4.3, 4};
inline constexpr double kLtq[kCriticalBands] = {
    30, 18, 12, 8, 7, 6, 5, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
inline constexpr double kDcb[kCriticalBands] = {
    -0.25, -0.6, -0.8, -0.8, -0.5, 0, 0.5, 1.1, 1.5, 1.7, 1.8, 1.8, 1.7, 1.6, 1.4, 1.2, 0.8, 0.5, 0,
    -0.5};

// First step of each band on the 0.1-Bark grid: critical band b occupies
// steps kZup[b-1] ... kZup[b] - 1; steps 237 ... 240 are the 21st band
// (23.6 to 24 Bark), which has no core loudness of its own.  Entry b equals
// 10 z + 1 for the upper limit z of band b (0.9, 1.8, ... 23.6, 24 Bark).
inline constexpr int64_t kZup[kCriticalBands + 2] = {
    1, 10, 19, 29, 36, 45, 55, 67, 80, 93, 107, 124, 139, 153, 168, 182, 194, 207, 219, 228, 237, 241};

// Low-frequency correction of third-octave bands 1 ... 11: the range limits
// (dB) and, row j, column t, the correction (dB) of row j.
inline constexpr double kRap[kRapRows] = {45, 55, 65, 71, 80, 90, 100, 120};
inline constexpr double kDll[kRapRows][kLowBands] = {
    {-32, -24, -16, -10, -5, 0, -7, -3, 0, -2, 0},
    {-29, -22, -15, -10, -4, 0, -7, -2, 0, -2, 0},
    {-27, -19, -14, -9, -4, 0, -6, -2, 0, -2, 0},
    {-25, -17, -12, -9, -3, 0, -5, -2, 0, -2, 0},
    {-23, -16, -11, -7, -3, 0, -4, -1, 0, -1, 0},
    {-20, -14, -10, -6, -3, 0, -4, -1, 0, -1, 0},
    {-18, -12, -9, -6, -2, 0, -3, -1, 0, -1, 0},
    {-15, -10, -8, -4, -2, 0, -3, -1, 0, -1, 0}};

// Upper slopes: row j applies while the specific loudness lies between
// kRns[j] and kRns[j-1] (sone per Bark); column c by the critical band the
// slope falls in.  Slopes in sone per Bark per Bark.
inline constexpr double kRns[kRnsRows] = {21.5, 18,   15.1, 11.5, 9,   6.1,  4.4,  3.1,   2.13,
                                          1.36, 0.82, 0.42, 0.3,  0.22, 0.15, 0.1, 0.035, 0};
inline constexpr double kUsl[kRnsRows][kUslColumns] = {
    {13, 8.2, 6.3, 5.5, 5.5, 5.5, 5.5, 5.5},
    {9, 7.5, 6, 5.1, 4.5, 4.5, 4.5, 4.5},
    {7.8, 6.7, 5.6, 4.9, 4.4, 3.9, 3.9, 3.9},
    {6.2, 5.4, 4.6, 4.0, 3.5, 3.2, 3.2, 3.2},
    {4.5, 3.8, 3.6, 3.2, 2.9, 2.7, 2.7, 2.7},
    {3.7, 3.0, 2.8, 2.35, 2.2, 2.2, 2.2, 2.2},
    {2.9, 2.3, 2.1, 1.9, 1.8, 1.7, 1.7, 1.7},
    {2.4, 1.7, 1.5, 1.35, 1.3, 1.3, 1.3, 1.3},
    {1.95, 1.45, 1.3, 1.15, 1.1, 1.1, 1.1, 1.1},
    {1.5, 1.2, 0.94, 0.86, 0.82, 0.82, 0.82, 0.82},
    {0.72, 0.67, 0.64, 0.63, 0.62, 0.62, 0.62, 0.62},
    {0.59, 0.53, 0.51, 0.50, 0.42, 0.42, 0.42, 0.42},
    {0.40, 0.33, 0.26, 0.24, 0.22, 0.22, 0.22, 0.22},
    {0.27, 0.21, 0.20, 0.18, 0.17, 0.17, 0.17, 0.17},
    {0.16, 0.15, 0.14, 0.12, 0.11, 0.11, 0.11, 0.11},
    {0.12, 0.11, 0.10, 0.08, 0.08, 0.08, 0.08, 0.08},
    {0.09, 0.08, 0.07, 0.06, 0.06, 0.06, 0.06, 0.05},
    {0.06, 0.05, 0.03, 0.02, 0.02, 0.02, 0.02, 0.02}};

// The field type of a loudness call: the value truncated toward zero to a
// 32-bit signed integer, odd selecting the diffuse field.  NaN and values
// outside the 32-bit range count as even (free field).
inline bool diffuse_field(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
  return (int64_t(std::trunc(v)) & 1) != 0;
}

}  // namespace sorvel::loudness
