/*
 * Reads the opt-in object kinds of one connection. It first asks the backend for every wanted kind
 * in one call; if that throws anything but a lost connection, it asks again one kind at a time and
 * merges each answer. A failed kind keeps its message under its position. A lost connection ends
 * the read and is stored in the result, not thrown.
 */
#include "schema/objectread.h"

#include "schema/connection.h"
#include "schema/skmerror.h"

#include <iterator>

namespace skm {

namespace {

// An SkmError gives its own message; any other exception gives its what() text, decoded in the
// local 8-bit encoding.
QString MessageOf(const std::exception& e) {
    if (const auto* error = dynamic_cast<const SkmError*>(&e))
        return error->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

ObjectRead ReadObjects(Connection& connection, const ObjectKinds& wanted) {
    ObjectRead result;
    try {
        try {
            result.catalogue = connection.backend().objects(wanted);
            return result;
        } catch (const ConnectionLostError&) {
            throw;
        } catch (const std::exception&) {
            result.catalogue = {};
        }
        for (std::size_t k = 0; k < std::size(kObjectKindMembers); ++k) {
            if (!(wanted.*kObjectKindMembers[k]))
                continue;
            ObjectKinds one;
            one.*kObjectKindMembers[k] = true;
            try {
                MergeObjectCatalogue(result.catalogue, connection.backend().objects(one));
            } catch (const ConnectionLostError&) {
                throw;
            } catch (const std::exception& e) {
                result.failures.insert(k, MessageOf(e));
            }
        }
    } catch (const ConnectionLostError&) {
        result.lost = std::current_exception();
    }
    return result;
}

} // namespace skm
