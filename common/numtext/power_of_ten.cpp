/*
 * Supplies what scaling by a power of ten needs in integer arithmetic: a constant table of scaled
 * powers and a 64 by 64 bit multiplication with a 128-bit result. power_of_ten() finds a row by
 * subtracting lowest_power_of_ten, so the rows must ascend without a gap: 10^0 is row 66 and 10^52
 * is row 118, the last. The row's mantissa is then one factor for multiply_wide, which comes to
 * the function below where the compiler has no 128-bit type, while the row's exponent stays with
 * the caller. For instance 10^1 is 0xA000000000000000 * 2^-60, that is 10 * 2^60 * 2^-60.
 */
#include "power_of_ten.h"

namespace tick {

// 10^power = (mantissa + f) * 2^exponent: the mantissa is 10^power scaled into [2^63, 2^64)
// and cut off, never rounded up, so that the error bounds of its users hold in one direction
// only.
constinit const PowersOfTen powers_of_ten = {{
    {0xD7ADF884AA879177, -283, false},  // 10^-66
    {0x86CCBB52EA94BAEA, -279, false},  // 10^-65
    {0xA87FEA27A539E9A5, -276, false},  // 10^-64
    {0xD29FE4B18E88640E, -273, false},  // 10^-63
    {0x83A3EEEEF9153E89, -269, false},  // 10^-62
    {0xA48CEAAAB75A8E2B, -266, false},  // 10^-61
    {0xCDB02555653131B6, -263, false},  // 10^-60
    {0x808E17555F3EBF11, -259, false},  // 10^-59
    {0xA0B19D2AB70E6ED6, -256, false},  // 10^-58
    {0xC8DE047564D20A8B, -253, false},  // 10^-57
    {0xFB158592BE068D2E, -250, false},  // 10^-56
    {0x9CED737BB6C4183D, -246, false},  // 10^-55
    {0xC428D05AA4751E4C, -243, false},  // 10^-54
    {0xF53304714D9265DF, -240, false},  // 10^-53
    {0x993FE2C6D07B7FAB, -236, false},  // 10^-52
    {0xBF8FDB78849A5F96, -233, false},  // 10^-51
    {0xEF73D256A5C0F77C, -230, false},  // 10^-50
    {0x95A8637627989AAD, -226, false},  // 10^-49
    {0xBB127C53B17EC159, -223, false},  // 10^-48
    {0xE9D71B689DDE71AF, -220, false},  // 10^-47
    {0x9226712162AB070D, -216, false},  // 10^-46
    {0xB6B00D69BB55C8D1, -213, false},  // 10^-45
    {0xE45C10C42A2B3B05, -210, false},  // 10^-44
    {0x8EB98A7A9A5B04E3, -206, false},  // 10^-43
    {0xB267ED1940F1C61C, -203, false},  // 10^-42
    {0xDF01E85F912E37A3, -200, false},  // 10^-41
    {0x8B61313BBABCE2C6, -196, false},  // 10^-40
    {0xAE397D8AA96C1B77, -193, false},  // 10^-39
    {0xD9C7DCED53C72255, -190, false},  // 10^-38
    {0x881CEA14545C7575, -186, false},  // 10^-37
    {0xAA242499697392D2, -183, false},  // 10^-36
    {0xD4AD2DBFC3D07787, -180, false},  // 10^-35
    {0x84EC3C97DA624AB4, -176, false},  // 10^-34
    {0xA6274BBDD0FADD61, -173, false},  // 10^-33
    {0xCFB11EAD453994BA, -170, false},  // 10^-32
    {0x81CEB32C4B43FCF4, -166, false},  // 10^-31
    {0xA2425FF75E14FC31, -163, false},  // 10^-30
    {0xCAD2F7F5359A3B3E, -160, false},  // 10^-29
    {0xFD87B5F28300CA0D, -157, false},  // 10^-28
    {0x9E74D1B791E07E48, -153, false},  // 10^-27
    {0xC612062576589DDA, -150, false},  // 10^-26
    {0xF79687AED3EEC551, -147, false},  // 10^-25
    {0x9ABE14CD44753B52, -143, false},  // 10^-24
    {0xC16D9A0095928A27, -140, false},  // 10^-23
    {0xF1C90080BAF72CB1, -137, false},  // 10^-22
    {0x971DA05074DA7BEE, -133, false},  // 10^-21
    {0xBCE5086492111AEA, -130, false},  // 10^-20
    {0xEC1E4A7DB69561A5, -127, false},  // 10^-19
    {0x9392EE8E921D5D07, -123, false},  // 10^-18
    {0xB877AA3236A4B449, -120, false},  // 10^-17
    {0xE69594BEC44DE15B, -117, false},  // 10^-16
    {0x901D7CF73AB0ACD9, -113, false},  // 10^-15
    {0xB424DC35095CD80F, -110, false},  // 10^-14
    {0xE12E13424BB40E13, -107, false},  // 10^-13
    {0x8CBCCC096F5088CB, -103, false},  // 10^-12
    {0xAFEBFF0BCB24AAFE, -100, false},  // 10^-11
    {0xDBE6FECEBDEDD5BE, -97, false},   // 10^-10
    {0x89705F4136B4A597, -93, false},   // 10^-9
    {0xABCC77118461CEFC, -90, false},   // 10^-8
    {0xD6BF94D5E57A42BC, -87, false},   // 10^-7
    {0x8637BD05AF6C69B5, -83, false},   // 10^-6
    {0xA7C5AC471B478423, -80, false},   // 10^-5
    {0xD1B71758E219652B, -77, false},   // 10^-4
    {0x83126E978D4FDF3B, -73, false},   // 10^-3
    {0xA3D70A3D70A3D70A, -70, false},   // 10^-2
    {0xCCCCCCCCCCCCCCCC, -67, false},   // 10^-1
    {0x8000000000000000, -63, true},    // 10^0
    {0xA000000000000000, -60, true},    // 10^1
    {0xC800000000000000, -57, true},    // 10^2
    {0xFA00000000000000, -54, true},    // 10^3
    {0x9C40000000000000, -50, true},    // 10^4
    {0xC350000000000000, -47, true},    // 10^5
    {0xF424000000000000, -44, true},    // 10^6
    {0x9896800000000000, -40, true},    // 10^7
    {0xBEBC200000000000, -37, true},    // 10^8
    {0xEE6B280000000000, -34, true},    // 10^9
    {0x9502F90000000000, -30, true},    // 10^10
    {0xBA43B74000000000, -27, true},    // 10^11
    {0xE8D4A51000000000, -24, true},    // 10^12
    {0x9184E72A00000000, -20, true},    // 10^13
    {0xB5E620F480000000, -17, true},    // 10^14
    {0xE35FA931A0000000, -14, true},    // 10^15
    {0x8E1BC9BF04000000, -10, true},    // 10^16
    {0xB1A2BC2EC5000000, -7, true},     // 10^17
    {0xDE0B6B3A76400000, -4, true},     // 10^18
    {0x8AC7230489E80000, 0, true},      // 10^19
    {0xAD78EBC5AC620000, 3, true},      // 10^20
    {0xD8D726B7177A8000, 6, true},      // 10^21
    {0x878678326EAC9000, 10, true},     // 10^22
    {0xA968163F0A57B400, 13, true},     // 10^23
    {0xD3C21BCECCEDA100, 16, true},     // 10^24
    {0x84595161401484A0, 20, true},     // 10^25
    {0xA56FA5B99019A5C8, 23, true},     // 10^26
    {0xCECB8F27F4200F3A, 26, true},     // 10^27
    {0x813F3978F8940984, 30, false},    // 10^28
    {0xA18F07D736B90BE5, 33, false},    // 10^29
    {0xC9F2C9CD04674EDE, 36, false},    // 10^30
    {0xFC6F7C4045812296, 39, false},    // 10^31
    {0x9DC5ADA82B70B59D, 43, false},    // 10^32
    {0xC5371912364CE305, 46, false},    // 10^33
    {0xF684DF56C3E01BC6, 49, false},    // 10^34
    {0x9A130B963A6C115C, 53, false},    // 10^35
    {0xC097CE7BC90715B3, 56, false},    // 10^36
    {0xF0BDC21ABB48DB20, 59, false},    // 10^37
    {0x96769950B50D88F4, 63, false},    // 10^38
    {0xBC143FA4E250EB31, 66, false},    // 10^39
    {0xEB194F8E1AE525FD, 69, false},    // 10^40
    {0x92EFD1B8D0CF37BE, 73, false},    // 10^41
    {0xB7ABC627050305AD, 76, false},    // 10^42
    {0xE596B7B0C643C719, 79, false},    // 10^43
    {0x8F7E32CE7BEA5C6F, 83, false},    // 10^44
    {0xB35DBF821AE4F38B, 86, false},    // 10^45
    {0xE0352F62A19E306E, 89, false},    // 10^46
    {0x8C213D9DA502DE45, 93, false},    // 10^47
    {0xAF298D050E4395D6, 96, false},    // 10^48
    {0xDAF3F04651D47B4C, 99, false},    // 10^49
    {0x88D8762BF324CD0F, 103, false},   // 10^50
    {0xAB0E93B6EFEE0053, 106, false},   // 10^51
    {0xD5D238A4ABE98068, 109, false},   // 10^52
}};

// Long multiplication with digits of 32 bits: a * b = high_high * 2^64 + (low_high + high_low) *
// 2^32 + low_low. The result is exact for every pair of inputs and must equal that of the 128-bit
// branch in multiply_wide bit for bit. The product itself adds no error; with a truncated mantissa
// as one factor, the result is too low by less than the other factor.
WideProduct multiply_wide_by_halves(std::uint64_t a, std::uint64_t b) {
    // The halves stay in 64-bit variables so that their products are computed in 64 bits; with
    // 32-bit operands the upper half of each product would be lost.
    const std::uint64_t a_low = a & 0xFFFFFFFF;
    const std::uint64_t a_high = a >> 32;
    const std::uint64_t b_low = b & 0xFFFFFFFF;
    const std::uint64_t b_high = b >> 32;
    // A half is at most 2^32 - 1, so a partial product is at most 2^64 - 2^33 + 1 and cannot
    // overflow.
    const std::uint64_t low_low = a_low * b_low;
    // Scaling 3 by 10^1 shows the path: a_low is 3 and b_high is 0xA0000000, so low_high is
    // 0x1E0000000 and the other three products are 0. Its upper half gives high = 1, its lower
    // half goes through middle and gives low = 0xE000000000000000. Times 2^-60 this is 16 + 14 =
    // 30.
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t high_high = a_high * b_high;
    // Collects the column of weight 2^32. Only the lower halves of the cross products are added
    // here, because the sum of the whole products could pass 2^64 and lose a carry. Three terms
    // below 2^32 leave a carry of 0, 1 or 2 above bit 31.
    const std::uint64_t middle =
        (low_low >> 32) + (low_high & 0xFFFFFFFF) + (high_low & 0xFFFFFFFF);
    // The shift by 32 drops the carry of middle from the low word, which is why middle >> 32 is
    // added to the high word. With both factors 2^64 - 1, middle is exactly 2^32: the high word
    // becomes 2^64 - 2 and the low word 1.
    return WideProduct{high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
                       (middle << 32) | (low_low & 0xFFFFFFFF)};
}

}  // namespace tick
