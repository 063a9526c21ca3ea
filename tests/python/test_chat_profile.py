"""The chat profile's results on chosen lines, beside the reference's: where they differ, and why."""
import lisanet
import lisanet_tools as tools


def test_codeswitch_offsets_are_the_texts_own_whatever_a_word_is_read_as():
    # The reference reads this line through its converted text, and its offsets count characters
    # of the conversion (ينشالّاه على خير, 16 of them). The chat profile reads each chat token alone:
    # its three tokens are the line's, and the span ends where the line does.
    text = "inchallah 3la khir"
    chat = tools.run_codeswitch(text, profile="chat")
    assert [t["index"] for t in chat["tokens"]] == [0, 1, 2]
    assert all(any("\u0600" <= c <= "\u06ff" for c in t["token"]) for t in chat["tokens"])
    assert [(s["start"], s["end"]) for s in chat["spans"]] == [(0, len(text))]
    assert lisanet.run_codeswitch(text)["spans"][-1]["end"] != len(text)
