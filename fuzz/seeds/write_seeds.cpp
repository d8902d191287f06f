// Writes the seed corpus of the Linux backend's fuzz target from the same param builders
// the backend uses, so the seeds stay real ones:
//   write_seeds CORPUS_DIR   (fills CORPUS_DIR/pipewire_params)
#include "host/linux/PipeWireParams.h"

#include <spa/param/audio/format.h>
#include <spa/param/format.h>
#include <spa/pod/builder.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Creates missing parent directories, so the corpus folder need not exist, and truncates, so a
// second run replaces a seed instead of appending to it. Throws on failure; main does not catch
// it, so the program then ends abnormally.
void write (const std::filesystem::path& file, const Bytes& bytes)
{
    std::filesystem::create_directories (file.parent_path());
    std::ofstream out (file, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());

    // A failed open also ends up here: the stream stays in its failed state and the write above
    // does nothing.
    if (! out)
        throw std::runtime_error ("cannot write " + file.string());
}

/** An EnumFormat param of raw audio whose rate, key and value, the given function adds. */
Bytes enumFormat (const std::function<void (spa_pod_builder&)>& addRate)
{
    // The builder writes into this stack buffer, and the finished pod points into it too, so the
    // bytes have to be copied out before returning.
    std::uint8_t buffer[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT (buffer, sizeof (buffer));
    spa_pod_frame object;
    spa_pod_builder_push_object (&b, &object, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
    // The closing 0 ends the variable argument list; the callers' own add calls need it as well.
    spa_pod_builder_add (&b, SPA_FORMAT_mediaType, SPA_POD_Id (SPA_MEDIA_TYPE_audio), SPA_FORMAT_mediaSubtype,
                         SPA_POD_Id (SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_AUDIO_channels, SPA_POD_Int (2), 0);
    // Has to run between push and pop, so that the rate becomes a property of this object and is
    // counted in its size.
    addRate (b);
    const auto* pod = static_cast<const spa_pod*> (spa_pod_builder_pop (&b, &object));
    const auto* begin = reinterpret_cast<const std::uint8_t*> (pod);
    // SPA_POD_SIZE counts the pod's header as well as its body, so the copy is a complete pod.
    return { begin, begin + SPA_POD_SIZE (pod) };
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: write_seeds CORPUS_DIR\n";
        return 2;
    }

    const std::filesystem::path corpus (argv[1]);
    using namespace linuxhost;

    // Each pod seed is checked to read as meant, so the fuzzer starts from params the readers take.
    const auto params = corpus / "pipewire_params";
    const auto props = buildPropsParam ({ { 0.5f, 0.25f }, true });
    const auto route = buildRouteParam ({ 1, 4, true, std::nullopt }, { { 1.0f, 0.75f }, false });
    const auto profile = buildProfileParam (2);
    // The default comes first, then minimum and maximum. 176400, checked below, is none of the
    // three numbers, so it is accepted only if the pod is read as a range.
    const auto range = enumFormat ([] (spa_pod_builder& b)
                                   { spa_pod_builder_add (&b, SPA_FORMAT_AUDIO_rate, SPA_POD_CHOICE_RANGE_Int (48000, 44100, 192000), 0); });
    // The count of 4 includes the leading default, which is why 48000 appears twice: once as
    // default, once among the three choices.
    const auto choices = enumFormat ([] (spa_pod_builder& b)
                                     { spa_pod_builder_add (&b, SPA_FORMAT_AUDIO_rate, SPA_POD_CHOICE_ENUM_Int (4, 48000, 44100, 48000, 96000), 0); });
    const auto single = enumFormat ([] (spa_pod_builder& b) { spa_pod_builder_add (&b, SPA_FORMAT_AUDIO_rate, SPA_POD_Int (48000), 0); });
    // Mixes a comma and a plain space as separators; both must split, giving 3 rates.
    const std::string rateList = "[ 44100, 48000 96000 ]";

    // Runs before the first write, so a seed that fails leaves the corpus untouched.
    const bool asMeant = parsePropsParam (props.data(), props.size()).has_value()
                         && parseRouteParam (route.data(), route.size()).has_value()
                         && parseProfileParam (profile.data(), profile.size()).has_value()
                         && parseEnumFormatRates (range.data(), range.size()).accepts (176400)
                         && parseEnumFormatRates (choices.data(), choices.size()).accepts (96000)
                         && parseFormatRate (single.data(), single.size()) == 48000
                         && parseRateList (rateList).size() == 3;

    if (! asMeant)
    {
        std::cerr << "a seed does not read as meant\n";
        return 1;
    }

    write (params / "props", props);
    write (params / "route", route);
    write (params / "profile", profile);
    write (params / "enum-format-range", range);
    write (params / "enum-format-enum", choices);
    write (params / "format-single", single);
    // Stored as bare text, without a terminating null.
    write (params / "rate-list", Bytes (rateList.begin(), rateList.end()));
    return 0;
}
