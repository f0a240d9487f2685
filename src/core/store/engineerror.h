#pragma once

#include <QString>

class QSqlError;

// German texts for the errors of the database engine a user can meet. The engine's own
// (English) text is kept as a detail for whoever helps the user.
namespace EngineError {

// code: the engine's result code (extended or primary).
QString german(int code, const QString& engineText);
QString german(const QSqlError& error);

} // namespace EngineError
