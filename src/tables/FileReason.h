#pragma once
// The Spanish reason for a failed file operation, as the table messages give
// it ("No se puede abrir la tabla ...: <reason>"), and the advice that fits it.

#include <string>
#include <system_error>

namespace vindeleo::dbf {

std::string ReasonText(const std::error_code& error);
// What staff can do about it: close the timetable program for a table held,
// free space for a full disk, ask for write permission, shorten a path, take
// away a link, or try again.
std::string AdviceText(const std::error_code& error);

}  // namespace vindeleo::dbf
