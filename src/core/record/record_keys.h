#pragma once

#include <QLatin1String>

// The field names of the service's records that screens read, spelt once:
// the user record, a scene entry and a zone. Call sites name a field here,
// never by a text of their own.
namespace RecordKey {
// The user record.
inline constexpr QLatin1String uid{"uid"};
inline constexpr QLatin1String res_state{"res_state"};
inline constexpr QLatin1String zone_id{"zone_id"};
inline constexpr QLatin1String zone_name{"zone_name"};
inline constexpr QLatin1String queue_no{"queue_no"};
inline constexpr QLatin1String use_time{"use_time"};
inline constexpr QLatin1String coin{"coin"};
inline constexpr QLatin1String duration{"duration"};
inline constexpr QLatin1String name{"name"};
inline constexpr QLatin1String phone{"phone"};
inline constexpr QLatin1String wx_openid{"wx_openid"};
inline constexpr QLatin1String is_real_name{"is_real_name"};
// A scene entry and a zone.
inline constexpr QLatin1String scene_type{"scene_type"};
inline constexpr QLatin1String scene_name{"scene_name"};
inline constexpr QLatin1String use_type{"use_type"};
inline constexpr QLatin1String show_fee{"show_fee"};
inline constexpr QLatin1String zone_id_alias{"zone_id_alias"};
inline constexpr QLatin1String queue_desc{"queue_desc"};
inline constexpr QLatin1String delay_time{"delay_time"};
} // namespace RecordKey
