"""The sample promotion server, answering a page from another origin as a maker's server must: every
answer says any page may read it. Arguments as promo_server.py's."""
import sys
from pathlib import Path

# The sample server is a plain module in its own folder.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "promo-server"))
import promo_server  # noqa: E402

plain_end_headers = promo_server.PromoHandler.end_headers


def end_headers(self):
    self.send_header("Access-Control-Allow-Origin", "*")
    plain_end_headers(self)


promo_server.PromoHandler.end_headers = end_headers

if __name__ == "__main__":
    sys.exit(promo_server.main(sys.argv[1:]))
