#pragma once

// Result codes of the answer envelope. 0 and the two login codes are what the
// client knows; the others are this service's refusals (always with a
// Chinese message).
namespace RetCode {
inline constexpr int Ok = 0;
inline constexpr int NotLoggedIn = 3584901;
inline constexpr int Replaced = 3584909;
inline constexpr int BadRequest = 3584400;
inline constexpr int UidMismatch = 3584403;
inline constexpr int NoSuchPath = 3584404;
inline constexpr int BadAccessKey = 3584405;
inline constexpr int Captcha = 3584410;
inline constexpr int QrCode = 3584415;
inline constexpr int Exchange = 3584420;
inline constexpr int IdCard = 3584430;
inline constexpr int Balance = 3584440;
inline constexpr int Resource = 3584441;
inline constexpr int Zone = 3584442;
inline constexpr int Checkin = 3584450;
inline constexpr int Invite = 3584460;
inline constexpr int Goods = 3584470;
inline constexpr int Phone = 3584480;
} // namespace RetCode
