/*
 * Holds the translated texts and looks them up by text id and language number. Each text is one
 * constant table with a column per language; TransLanguageTable turns an id into its table, and
 * TransLanguageText picks the entry and returns it as a string. The language number is used
 * directly as the array index, so the order of entries is part of the contract. A new text needs
 * an id, a table and a case in the switch; a new language needs an entry at the same position in
 * every table.
 */
#include "core/TransLanguage.h"

#include "core/GameTypes.h"

// This compares the two constants only; it does not count the entries of a table. An extra entry
// is a compile error, but a short table compiles and its last slots are null pointers, which must
// never reach the std::string built in TransLanguageText. Count sixteen entries whenever a table
// is edited.
static_assert(kTransLanguageCount == kLanguageKindCount, "one text per e_LanguageKind");

// Every table lists its texts in e_LanguageKind order:
// English, Korean, Japanese, Chinese (traditional), Spanish, Russian,
// Portuguese, German, French, Chinese (simplified), Italian, Thai,
// Indonesian, Vietnamese, Hindi, Turkish.
// Two-line texts keep the English line break ("\n") in every language: the
// popups lay them out as two lines.

const char* const trans_LevelUp[kTransLanguageCount] = {
    "How to Get Level Up Points",
    "레벨업 포인트 획득",
    "レベルアップポイントの獲得方法",
    "如何獲得升級點數",
    "Cómo conseguir puntos de nivel",
    "Как получить очки уровня",
    "Como ganhar pontos de nível",
    "So erhältst du Levelpunkte",
    "Comment gagner des points de niveau",
    "如何获得升级点数",
    "Come ottenere punti livello",
    "วิธีรับแต้มเลเวลอัพ",
    "Cara Mendapatkan Poin Naik Level",
    "Cách nhận điểm lên cấp",
    "लेवल अप पॉइंट कैसे पाएं",
    "Seviye Puanı Nasıl Kazanılır",
};

// The number is part of the text and is not filled in at run time. A different reward means
// editing all sixteen entries, including the singular forms used here for 1.
const char* const trans_EveryDay[kTransLanguageCount] = {
    "Login Every Day: 1 point",
    "매일 접속: 1포인트",
    "毎日ログイン：1ポイント",
    "每日登入：1點",
    "Conéctate cada día: 1 punto",
    "Ежедневный вход: 1 очко",
    "Entre todos os dias: 1 ponto",
    "Täglich einloggen: 1 Punkt",
    "Connexion quotidienne : 1 point",
    "每日登录：1点",
    "Accedi ogni giorno: 1 punto",
    "เข้าเกมทุกวัน: 1 แต้ม",
    "Login Setiap Hari: 1 poin",
    "Đăng nhập mỗi ngày: 1 điểm",
    "रोज़ लॉगिन करें: 1 पॉइंट",
    "Her Gün Giriş Yap: 1 puan",
};

// Russian changes the noun with the number: 1 очко, 2 очка, 5 очков. Replacing only the digit can
// therefore leave a wrong word behind.
const char* const trans_PlayBingo[kTransLanguageCount] = {
    "Play Bingo: 2 points",
    "빙고 플레이: 2포인트",
    "ビンゴをプレイ：2ポイント",
    "玩賓果：2點",
    "Juega al bingo: 2 puntos",
    "Сыграть в бинго: 2 очка",
    "Jogue Bingo: 2 pontos",
    "Bingo spielen: 2 Punkte",
    "Jouer au bingo : 2 points",
    "玩宾果：2点",
    "Gioca a Bingo: 2 punti",
    "เล่นบิงโก: 2 แต้ม",
    "Main Bingo: 2 poin",
    "Chơi Bingo: 2 điểm",
    "बिंगो खेलें: 2 पॉइंट",
    "Bingo Oyna: 2 puan",
};

// This is the points line for a completed bingo. The similarly named trans_SuccessBingoItem
// describes a power item, and the two have separate ids.
const char* const trans_SuccessBingo[kTransLanguageCount] = {
    "Complete a Bingo: 5 points",
    "빙고 성공: 5포인트",
    "ビンゴ達成：5ポイント",
    "完成賓果：5點",
    "Consigue un bingo: 5 puntos",
    "Собрать бинго: 5 очков",
    "Complete um Bingo: 5 pontos",
    "Ein Bingo schaffen: 5 Punkte",
    "Réussir un bingo : 5 points",
    "完成宾果：5点",
    "Completa un Bingo: 5 punti",
    "ทำบิงโกสำเร็จ: 5 แต้ม",
    "Selesaikan Bingo: 5 poin",
    "Hoàn thành Bingo: 5 điểm",
    "बिंगो पूरा करें: 5 पॉइंट",
    "Bingo Yap: 5 puan",
};

// Two numbers are written into each entry: the pack size, 4, and the points, 10. Keep them apart
// when one of them changes.
const char* const trans_BuyItem4[kTransLanguageCount] = {
    "Buy Power-up Item x 4: 10 points",
    "파워업 아이템 x4 구입: 10 포인트",
    "パワーアップアイテム x4 購入：10ポイント",
    "購買強化道具 x4：10點",
    "Compra potenciadores x 4: 10 puntos",
    "Купить усилители x 4: 10 очков",
    "Compre itens power-up x 4: 10 pontos",
    "Power-up-Items x 4 kaufen: 10 Punkte",
    "Acheter des bonus x 4 : 10 points",
    "购买强化道具 x4：10点",
    "Compra potenziamenti x 4: 10 punti",
    "ซื้อไอเทมพาวเวอร์อัพ x 4: 10 แต้ม",
    "Beli Item Power-up x 4: 10 poin",
    "Mua vật phẩm tăng sức mạnh x 4: 10 điểm",
    "पावर-अप आइटम x 4 खरीदें: 10 पॉइंट",
    "Güçlendirici x 4 Satın Al: 10 puan",
};

// The same sentence as trans_BuyItem4 with 6 items and 15 points. Wording changes belong in both
// tables, so that the two lines still match.
const char* const trans_BuyItem6[kTransLanguageCount] = {
    "Buy Power-up Item x 6: 15 points",
    "파워업 아이템 x6 구입: 15 포인트",
    "パワーアップアイテム x6 購入：15ポイント",
    "購買強化道具 x6：15點",
    "Compra potenciadores x 6: 15 puntos",
    "Купить усилители x 6: 15 очков",
    "Compre itens power-up x 6: 15 pontos",
    "Power-up-Items x 6 kaufen: 15 Punkte",
    "Acheter des bonus x 6 : 15 points",
    "购买强化道具 x6：15点",
    "Compra potenziamenti x 6: 15 punti",
    "ซื้อไอเทมพาวเวอร์อัพ x 6: 15 แต้ม",
    "Beli Item Power-up x 6: 15 poin",
    "Mua vật phẩm tăng sức mạnh x 6: 15 điểm",
    "पावर-अप आइटम x 6 खरीदें: 15 पॉइंट",
    "Güçlendirici x 6 Satın Al: 15 puan",
};

// The points are for continuing after a failed bingo, not for the failure itself; a translation
// has to keep that condition.
const char* const trans_Continue[kTransLanguageCount] = {
    "Continue Failed Bingo: 20 points",
    "빙고 실패 이어하기: 20 포인트",
    "失敗したビンゴをコンティニュー：20ポイント",
    "賓果失敗後繼續：20點",
    "Continúa un bingo fallido: 20 puntos",
    "Продолжить неудачное бинго: 20 очков",
    "Continue um Bingo perdido: 20 pontos",
    "Verlorenes Bingo fortsetzen: 20 Punkte",
    "Continuer un bingo raté : 20 points",
    "宾果失败后继续：20点",
    "Continua un Bingo fallito: 20 punti",
    "เล่นต่อเมื่อบิงโกไม่สำเร็จ: 20 แต้ม",
    "Lanjutkan Bingo yang Gagal: 20 poin",
    "Chơi tiếp khi Bingo thất bại: 20 điểm",
    "असफल बिंगो जारी रखें: 20 पॉइंट",
    "Başarısız Bingoya Devam Et: 20 puan",
};

// The entries say that the items cost real money, which sets this line apart from the power-up
// lines above it, where no kind of payment is named.
const char* const trans_InApp[kTransLanguageCount] = {
    "Buy Cash Items: 50 points",
    "유료 아이템 구입: 50 포인트",
    "有料アイテム購入：50ポイント",
    "購買付費道具：50點",
    "Compra objetos de pago: 50 puntos",
    "Купить платные предметы: 50 очков",
    "Compre itens pagos: 50 pontos",
    "Kostenpflichtige Items kaufen: 50 Punkte",
    "Acheter des objets payants : 50 points",
    "购买付费道具：50点",
    "Compra oggetti a pagamento: 50 punti",
    "ซื้อไอเทมเงินจริง: 50 แต้ม",
    "Beli Item Berbayar: 50 poin",
    "Mua vật phẩm trả phí: 50 điểm",
    "पेड आइटम खरीदें: 50 पॉइंट",
    "Ücretli Eşya Satın Al: 50 puan",
};

// LoadingScene shows this text in a blinking label at size 27, placed over the popup frame. It is
// set once, without a line break, so a much longer translation would widen the label.
const char* const trans_Loading[kTransLanguageCount] = {
    "Searching the playroom...",
    "방을 찾고 있습니다...",
    "ルームを探しています...",
    "正在搜尋房間...",
    "Buscando sala...",
    "Поиск комнаты...",
    "Procurando sala...",
    "Spielraum wird gesucht...",
    "Recherche d'une salle...",
    "正在搜索房间...",
    "Ricerca della stanza...",
    "กำลังค้นหาห้องเล่น...",
    "Mencari ruang bermain...",
    "Đang tìm phòng chơi...",
    "प्लेरूम खोजा जा रहा है...",
    "Oyun odası aranıyor...",
};

// The power-item help texts run along one strip; the longer ones scroll there
// in some languages, so keep each on one line.
const char* const trans_RandomMatching[kTransLanguageCount] = {
    "Mark one number randomly in Play Card",
    "플레이 카드에 번호 1개 랜덤 마킹",
    "プレイカードの数字を1つランダムでマーク",
    "在遊戲卡上隨機標記1個號碼",
    "Marca un número al azar en el cartón",
    "Отмечает одно случайное число на карточке",
    "Marca um número aleatório na cartela",
    "Markiert eine zufällige Zahl auf der Karte",
    "Marque un numéro au hasard sur la carte",
    "在游戏卡上随机标记1个号码",
    "Segna un numero a caso sulla cartella",
    "มาร์กตัวเลข 1 ตัวแบบสุ่มบนการ์ด",
    "Tandai satu angka secara acak di Kartu",
    "Đánh dấu ngẫu nhiên 1 số trên thẻ chơi",
    "प्ले कार्ड पर एक नंबर रैंडम मार्क करें",
    "Kartta rastgele bir sayıyı işaretler",
};

// The item adds an icon to the card and the text promises no amount of gold. The Russian, French
// and Spanish entries are among the long ones that share the single-line strip.
const char* const trans_GetGoldItem[kTransLanguageCount] = {
    "Add one additional gold reward icon randomly in Play Card",
    "플레이 카드에 골드 추가 보상 아이콘 1개 랜덤 추가",
    "プレイカードにゴールド報酬アイコンを1つランダムで追加",
    "在遊戲卡上隨機增加1個金幣獎勵圖示",
    "Añade al azar un icono extra de recompensa de oro en el cartón",
    "Добавляет на карточку случайный значок дополнительной награды золотом",
    "Adiciona um ícone extra de recompensa em ouro aleatório na cartela",
    "Fügt der Karte zufällig ein zusätzliches Gold-Belohnungssymbol hinzu",
    "Ajoute au hasard une icône de récompense en or supplémentaire sur la carte",
    "在游戏卡上随机增加1个金币奖励图标",
    "Aggiunge a caso un'icona extra di ricompensa in oro sulla cartella",
    "เพิ่มไอคอนรางวัลทองพิเศษ 1 อันแบบสุ่มบนการ์ด",
    "Tambahkan satu ikon hadiah emas tambahan secara acak di Kartu",
    "Thêm ngẫu nhiên 1 biểu tượng thưởng vàng trên thẻ chơi",
    "प्ले कार्ड पर एक अतिरिक्त गोल्ड इनाम आइकन रैंडम जोड़ें",
    "Karta rastgele bir ek altın ödülü simgesi ekler",
};

// Built like trans_GetGoldItem, with a prize draw in place of gold. Keep the two sentences
// parallel, since only the reward word tells the reader which item is meant.
const char* const trans_GetBbobgiItem[kTransLanguageCount] = {
    "Add one additional draw reward icon randomly in Play Card",
    "플레이 카드에 뽑기 추가 보상 아이콘 1개 랜덤 추가",
    "プレイカードに抽選報酬アイコンを1つランダムで追加",
    "在遊戲卡上隨機增加1個抽獎獎勵圖示",
    "Añade al azar un icono extra de recompensa de sorteo en el cartón",
    "Добавляет на карточку случайный значок дополнительного розыгрыша призов",
    "Adiciona um ícone extra de recompensa de sorteio aleatório na cartela",
    "Fügt der Karte zufällig ein zusätzliches Verlosungs-Belohnungssymbol hinzu",
    "Ajoute au hasard une icône de récompense de tirage supplémentaire sur la carte",
    "在游戏卡上随机增加1个抽奖奖励图标",
    "Aggiunge a caso un'icona extra di premio a estrazione sulla cartella",
    "เพิ่มไอคอนรางวัลจับฉลากพิเศษ 1 อันแบบสุ่มบนการ์ด",
    "Tambahkan satu ikon hadiah undian tambahan secara acak di Kartu",
    "Thêm ngẫu nhiên 1 biểu tượng thưởng rút thăm trên thẻ chơi",
    "प्ले कार्ड पर एक अतिरिक्त ड्रॉ इनाम आइकन रैंडम जोड़ें",
    "Karta rastgele bir ek çekiliş ödülü simgesi ekler",
};

// German and French stand centred on the strip for this one: keep them short.
const char* const trans_SuccessBingoItem[kTransLanguageCount] = {
    "Add one instant Bingo icon randomly in Play Card",
    "플레이 카드에 즉시 빙고 아이콘 1개 랜덤 추가",
    "プレイカードに即ビンゴアイコンを1つランダムで追加",
    "在遊戲卡上隨機增加1個立即賓果圖示",
    "Añade al azar un icono de bingo instantáneo en el cartón",
    "Добавляет на карточку случайный значок мгновенного бинго",
    "Adiciona um ícone de Bingo instantâneo aleatório na cartela",
    "Fügt zufällig ein Sofort-Bingo-Symbol hinzu",
    "Ajoute au hasard une icône de bingo instantané",
    "在游戏卡上随机增加1个立即宾果图标",
    "Aggiunge a caso un'icona di Bingo istantaneo sulla cartella",
    "เพิ่มไอคอนบิงโกทันที 1 อันแบบสุ่มบนการ์ด",
    "Tambahkan satu ikon Bingo instan secara acak di Kartu",
    "Thêm ngẫu nhiên 1 biểu tượng Bingo tức thì trên thẻ chơi",
    "प्ले कार्ड पर एक इंस्टेंट बिंगो आइकन रैंडम जोड़ें",
    "Karta rastgele bir anında Bingo simgesi ekler",
};

// The counterpart of trans_RandomMatching, with two numbers instead of one. Some languages write
// the count as a digit and others as a word, so search for both when changing it.
const char* const trans_RandomDoubleMatching[kTransLanguageCount] = {
    "Mark two number randomly in Play Card",
    "플레이 카드에 번호 2개 랜덤 마킹",
    "プレイカードの数字を2つランダムでマーク",
    "在遊戲卡上隨機標記2個號碼",
    "Marca dos números al azar en el cartón",
    "Отмечает два случайных числа на карточке",
    "Marca dois números aleatórios na cartela",
    "Markiert zwei zufällige Zahlen auf der Karte",
    "Marque deux numéros au hasard sur la carte",
    "在游戏卡上随机标记2个号码",
    "Segna due numeri a caso sulla cartella",
    "มาร์กตัวเลข 2 ตัวแบบสุ่มบนการ์ด",
    "Tandai dua angka secara acak di Kartu",
    "Đánh dấu ngẫu nhiên 2 số trên thẻ chơi",
    "प्ले कार्ड पर दो नंबर रैंडम मार्क करें",
    "Kartta rastgele iki sayıyı işaretler",
};

// The first line states the shortage and the second asks whether to go and buy. Each entry has
// exactly one line break, between the two sentences; Thai has no full stop before it.
const char* const trans_LackTicket[kTransLanguageCount] = {
    "Not enough tickets.\nWould you like to move to buy tickets?",
    "티켓이 부족합니다.\n티켓을 구매하러 이동하시겠습니까?",
    "チケットが足りません。\nチケットを購入しに行きますか？",
    "票券不足。\n要前往購買票券嗎？",
    "No tienes suficientes tickets.\n¿Quieres ir a comprar tickets?",
    "Недостаточно билетов.\nПерейти к покупке билетов?",
    "Tickets insuficientes.\nDeseja ir comprar tickets?",
    "Nicht genug Tickets.\nMöchtest du Tickets kaufen gehen?",
    "Pas assez de tickets.\nVoulez-vous acheter des tickets ?",
    "票券不足。\n要前往购买票券吗？",
    "Biglietti insufficienti.\nVuoi andare ad acquistare biglietti?",
    "ตั๋วไม่พอ\nต้องการไปซื้อตั๋วหรือไม่?",
    "Tiket tidak cukup.\nIngin pergi membeli tiket?",
    "Không đủ vé.\nBạn có muốn đi mua vé không?",
    "पर्याप्त टिकट नहीं हैं।\nक्या आप टिकट खरीदने जाना चाहेंगे?",
    "Yeterli bilet yok.\nBilet satın almaya gitmek ister misiniz?",
};

// Same two-line pattern as trans_LackTicket, for gold. The first line repeats trans_NeedGold word
// for word in each language, so a correction there applies here as well.
const char* const trans_LackGold[kTransLanguageCount] = {
    "Not enough gold.\nWould you like to go and purchase gold?",
    "골드가 부족합니다.\n골드를 구매하러 이동하시겠습니까?",
    "ゴールドが足りません。\nゴールドを購入しに行きますか？",
    "金幣不足。\n要前往購買金幣嗎？",
    "No tienes suficiente oro.\n¿Quieres ir a comprar oro?",
    "Недостаточно золота.\nПерейти к покупке золота?",
    "Ouro insuficiente.\nDeseja ir comprar ouro?",
    "Nicht genug Gold.\nMöchtest du Gold kaufen gehen?",
    "Pas assez d'or.\nVoulez-vous acheter de l'or ?",
    "金币不足。\n要前往购买金币吗？",
    "Oro insufficiente.\nVuoi andare ad acquistare oro?",
    "ทองไม่พอ\nต้องการไปซื้อทองหรือไม่?",
    "Emas tidak cukup.\nIngin pergi membeli emas?",
    "Không đủ vàng.\nBạn có muốn đi mua vàng không?",
    "पर्याप्त गोल्ड नहीं है।\nक्या आप गोल्ड खरीदने जाना चाहेंगे?",
    "Yeterli altın yok.\nAltın satın almaya gitmek ister misiniz?",
};

// The statement alone, without the question and without a line break. It offers no choice, so it
// does not suit a popup that waits for a yes or no.
const char* const trans_NeedGold[kTransLanguageCount] = {
    "Not enough gold.",
    "골드가 부족합니다.",
    "ゴールドが足りません。",
    "金幣不足。",
    "No tienes suficiente oro.",
    "Недостаточно золота.",
    "Ouro insuficiente.",
    "Nicht genug Gold.",
    "Pas assez d'or.",
    "金币不足。",
    "Oro insufficiente.",
    "ทองไม่พอ",
    "Emas tidak cukup.",
    "Không đủ vàng.",
    "पर्याप्त गोल्ड नहीं है।",
    "Yeterli altın yok.",
};

// Asks about closing the whole game. trans_GiveUpGame asks about abandoning the current match, and
// translations must keep the two questions distinct.
const char* const trans_GameEnd[kTransLanguageCount] = {
    "Are you sure you want to close the game?",
    "게임을 종료 하시겠습니까?",
    "ゲームを終了しますか？",
    "確定要結束遊戲嗎？",
    "¿Seguro que quieres salir del juego?",
    "Вы уверены, что хотите выйти из игры?",
    "Tem certeza de que deseja sair do jogo?",
    "Möchtest du das Spiel wirklich beenden?",
    "Voulez-vous vraiment quitter le jeu ?",
    "确定要结束游戏吗？",
    "Vuoi davvero chiudere il gioco?",
    "คุณแน่ใจหรือไม่ว่าต้องการปิดเกม?",
    "Yakin ingin menutup permainan?",
    "Bạn có chắc muốn thoát trò chơi không?",
    "क्या आप वाकई गेम बंद करना चाहते हैं?",
    "Oyunu kapatmak istediğinizden emin misiniz?",
};

// One line without a break, phrased as a yes-or-no question; reversing its sense in a translation
// would turn the meaning of the answer around.
const char* const trans_GiveUpGame[kTransLanguageCount] = {
    "Do you want to forfeit the game?",
    "게임을 포기하시겠습니까?",
    "ゲームを放棄しますか？",
    "要放棄這局遊戲嗎？",
    "¿Quieres abandonar la partida?",
    "Вы хотите сдаться?",
    "Deseja desistir da partida?",
    "Möchtest du das Spiel aufgeben?",
    "Voulez-vous abandonner la partie ?",
    "要放弃这局游戏吗？",
    "Vuoi abbandonare la partita?",
    "คุณต้องการยอมแพ้เกมนี้หรือไม่?",
    "Ingin menyerah dalam permainan ini?",
    "Bạn có muốn bỏ cuộc không?",
    "क्या आप गेम छोड़ना चाहते हैं?",
    "Oyundan çekilmek istiyor musunuz?",
};

// A question and a request, split by one line break. The request is tied to having liked the game,
// and each translation keeps that condition.
const char* const trans_Review[kTransLanguageCount] = {
    "Did you enjoy the game?\nPlease review if you liked the game",
    "재미있게 즐기셨나요?\n재미있었다면 평가 부탁드려요",
    "ゲームを楽しんでいただけましたか？\n気に入ったらレビューをお願いします",
    "玩得開心嗎？\n喜歡的話請給我們評價",
    "¿Te ha gustado el juego?\nSi te gustó, déjanos una reseña",
    "Вам понравилась игра?\nЕсли да, оставьте, пожалуйста, отзыв",
    "Gostou do jogo?\nSe gostou, deixe sua avaliação",
    "Hat dir das Spiel gefallen?\nDann bewerte es bitte",
    "Vous avez aimé le jeu ?\nLaissez-nous un avis s'il vous a plu",
    "玩得开心吗？\n喜欢的话请给我们评价",
    "Ti è piaciuto il gioco?\nSe ti è piaciuto, lascia una recensione",
    "สนุกกับเกมไหม?\nถ้าชอบ ช่วยรีวิวให้เราหน่อยนะ",
    "Apakah kamu menikmati permainannya?\nJika suka, beri ulasan ya",
    "Bạn có thích trò chơi không?\nNếu thích, hãy đánh giá giúp chúng tôi nhé",
    "क्या आपको गेम पसंद आया?\nअगर पसंद आया हो तो कृपया रिव्यू दें",
    "Oyunu beğendiniz mi?\nBeğendiyseniz lütfen değerlendirin",
};

// Maps a text id to the first element of its table. The cases name the ids, so the tables need not
// follow the numeric order of the enumeration. The pointer refers to static data: the caller must
// not free it, and may index it only from 0 to kTransLanguageCount - 1.
const char* const* TransLanguageTable(int id) {
    // The switch works on a plain int, so the compiler cannot point out an id that has no case.
    switch (id) {
        case eTransLanguageKind_LevelUp: return trans_LevelUp;
        case eTransLanguageKind_EveryDay: return trans_EveryDay;
        case eTransLanguageKind_PlayBingo: return trans_PlayBingo;
        case eTransLanguageKind_SuccessBingo: return trans_SuccessBingo;
        case eTransLanguageKind_BuyItem4: return trans_BuyItem4;
        case eTransLanguageKind_BuyItem6: return trans_BuyItem6;
        case eTransLanguageKind_Continue: return trans_Continue;
        case eTransLanguageKind_InApp: return trans_InApp;
        case eTransLanguageKind_Loading: return trans_Loading;
        case eTransLanguageKind_RandomMatching: return trans_RandomMatching;
        case eTransLanguageKind_GetGoldItem: return trans_GetGoldItem;
        case eTransLanguageKind_GetBbobgiItem: return trans_GetBbobgiItem;
        case eTransLanguageKind_SuccessBingoItem: return trans_SuccessBingoItem;
        case eTransLanguageKind_RandomDoubleMatching: return trans_RandomDoubleMatching;
        case eTransLanguageKind_LackTicket: return trans_LackTicket;
        case eTransLanguageKind_LackGold: return trans_LackGold;
        case eTransLanguageKind_NeedGold: return trans_NeedGold;
        case eTransLanguageKind_GameEnd: return trans_GameEnd;
        case eTransLanguageKind_GiveUpGame: return trans_GiveUpGame;
        case eTransLanguageKind_Review: return trans_Review;
        // An id without a case ends here. The caller must test for null before indexing;
        // TransLanguageText turns it into an empty string.
        default: return nullptr;
    }
}

// Returns one text as a new string. For eTransLanguageKind_Loading, language 9 gives the
// simplified Chinese entry, while 16 or -1 lies outside 0 to 15 and gives the English one. An
// unknown id gives an empty string in every language, because the id is checked before the
// language.
std::string TransLanguageText(int id, int languageKind) {
    const char* const* table = TransLanguageTable(id);
    // Without this return the index below would be applied to a null pointer. Empty output
    // therefore points to a missing case or a wrong id, not to a missing language.
    if (table == nullptr) return std::string();
    // The bridge already refuses such languages; this guard keeps a stray
    // value from ever reading past a table.
    if (languageKind < 0 || languageKind >= kTransLanguageCount) languageKind = 0;
    // The characters are copied, so the caller may change or keep the result without touching the
    // shared table.
    return std::string(table[languageKind]);
}
