#include "preferences/XmlDocumentReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using zarnet_preferences::XmlDocumentReader;

// A preferences document of about the given size made of one piece repeated
// inside the root: the shapes that cost a reader most per byte.
juce::MemoryBlock documentOf (size_t size, const std::string& piece)
{
    std::string text = "<PreferencesData><ListHeight Value=\"30\"/>";

    while (text.size() < size)
        text += piece;

    text += "</PreferencesData>";
    return juce::MemoryBlock (text.data(), text.size());
}

void readDocument (benchmark::State& state, const juce::MemoryBlock& document)
{
    for (auto _ : state)
    {
        auto root = XmlDocumentReader::read (document, 16);

        if (root == nullptr)
            state.SkipWithError ("refused");

        benchmark::DoNotOptimize (root);
    }

    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (document.getSize()));
    state.SetComplexityN (static_cast<int64_t> (document.getSize()));
}

// What hung JUCE's own parser: a processing instruction followed by text.
void BM_ReadInstructionsAndText (benchmark::State& state)
{
    readDocument (state, documentOf (static_cast<size_t> (state.range (0)), "<?editor fold?>x"));
}

void BM_ReadManyEntries (benchmark::State& state)
{
    readDocument (state, documentOf (static_cast<size_t> (state.range (0)), "<a/>"));
}

// JUCE keeps every tag and attribute name in its sorted pool of strings.
void BM_ReadManyDistinctEntries (benchmark::State& state)
{
    const auto size = static_cast<size_t> (state.range (0));
    std::string text = "<PreferencesData>";

    for (size_t i = 0; text.size() < size; ++i)
        text += "<e" + std::to_string (i) + "/>";

    text += "</PreferencesData>";
    readDocument (state, juce::MemoryBlock (text.data(), text.size()));
}

void BM_ReadCommentsAndCdata (benchmark::State& state)
{
    readDocument (state, documentOf (static_cast<size_t> (state.range (0)), "<!-- c --><![CDATA[<a>]]>t"));
}

// Every attribute of one element: JUCE looks for an attribute's name among
// those before it.
void BM_ReadManyAttributesOfOneElement (benchmark::State& state)
{
    const auto size = static_cast<size_t> (state.range (0));
    std::string text = "<PreferencesData";

    for (size_t i = 0; text.size() < size; ++i)
        text += " a" + std::to_string (i) + "=\"\"";

    text += "/>";
    readDocument (state, juce::MemoryBlock (text.data(), text.size()));
}
}

// Up to the store's 64 KiB bound on the file.
BENCHMARK (BM_ReadInstructionsAndText)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();
BENCHMARK (BM_ReadManyEntries)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();
BENCHMARK (BM_ReadManyDistinctEntries)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();
BENCHMARK (BM_ReadCommentsAndCdata)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();
BENCHMARK (BM_ReadManyAttributesOfOneElement)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();
