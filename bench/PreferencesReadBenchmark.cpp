#include "preferences/XmlDocumentReader.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace
{
using zarnet_preferences::XmlDocumentReader;

const std::string rootStart = "<PreferencesData><ListHeight Value=\"30\"/>";
const std::string rootEnd = "</PreferencesData>";

// A document of about the benchmark's size: the start, then the i-th piece
// for i = 0, 1, ... until the size is reached, then the end. Each is a shape
// that costs a reader most per byte.
juce::MemoryBlock documentOf (const benchmark::State& state, const std::string& start,
                              const std::function<std::string (size_t)>& piece, const std::string& end)
{
    auto text = start;

    for (size_t i = 0; text.size() < static_cast<size_t> (state.range (0)); ++i)
        text += piece (i);

    text += end;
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
    readDocument (state, documentOf (state, rootStart, [] (size_t) { return "<?editor fold?>x"; }, rootEnd));
}

void BM_ReadManyEntries (benchmark::State& state)
{
    readDocument (state, documentOf (state, rootStart, [] (size_t) { return "<a/>"; }, rootEnd));
}

// JUCE keeps every tag and attribute name in its sorted pool of strings.
void BM_ReadManyDistinctEntries (benchmark::State& state)
{
    readDocument (state, documentOf (state, rootStart, [] (size_t i) { return "<e" + std::to_string (i) + "/>"; }, rootEnd));
}

void BM_ReadCommentsAndCdata (benchmark::State& state)
{
    readDocument (state, documentOf (state, rootStart, [] (size_t) { return "<!-- c --><![CDATA[<a>]]>t"; }, rootEnd));
}

// Every attribute of one element: JUCE looks for an attribute's name among
// those before it.
void BM_ReadManyAttributesOfOneElement (benchmark::State& state)
{
    readDocument (state, documentOf (state, "<PreferencesData", [] (size_t i) { return " a" + std::to_string (i) + "=\"\""; }, "/>"));
}

// A name outside ASCII is read once more as the program writes it, to see
// whether it reads back.
void BM_ReadNamesOutsideAscii (benchmark::State& state)
{
    readDocument (state, documentOf (state, rootStart, [] (size_t i) { return "<\xc3\xa4" + std::to_string (i) + "/>"; }, rootEnd));
}

void BM_ReadManyAttributesOutsideAsciiOfOneElement (benchmark::State& state)
{
    readDocument (state, documentOf (state, "<PreferencesData", [] (size_t i) { return " \xc3\xa4" + std::to_string (i) + "=\"\""; }, "/>"));
}
}

// Up to the store's 64 KiB bound on the file.
BENCHMARK (BM_ReadInstructionsAndText)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();
BENCHMARK (BM_ReadManyEntries)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();
BENCHMARK (BM_ReadManyDistinctEntries)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();
BENCHMARK (BM_ReadCommentsAndCdata)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();
BENCHMARK (BM_ReadManyAttributesOfOneElement)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();
BENCHMARK (BM_ReadNamesOutsideAscii)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();
BENCHMARK (BM_ReadManyAttributesOutsideAsciiOfOneElement)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();
